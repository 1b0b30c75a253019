#include "startup/startup_sequence.h"

#include "platform/os/folders.h"
#include "platform/os/single_instance.h"
#include "platform/ui/user_messages.h"
#include "startup/command_line.h"
#include "startup/main_window_factory.h"
#include "startup/shared_values.h"

#include <QWidget>

#include <iostream>
#include <stdexcept>

namespace kelvora::startup {

void InitializeSystem(int mode, const StartupContext& context)
{
    SharedValues& values = shared();
    values.ProgramFolder = withTrailingSlash(context.location.programFolder);
    values.ProgramTitle = context.installation.ProgramTitle;

    LocateDatabase(context.location, values, context.errorStream);
    CreateTempFile(values);
    values.ConnectionString =
        BuildConnectionString(values.DatabaseFolder, context.installation.DatabasePassword);
    LoadSystemSettings(mode,
                       {context.commandLine, context.installation.LaunchToken,
                        context.location.machineName},
                       values);

    // Exported workbooks go to the home folder unless the workstation names
    // a folder that exists here (a Windows-era "D:\EXCEL\" is none).
    if (!os::isUsableFolder(values.ExcelFolder))
        values.ExcelFolder = context.location.home.empty() ? values.ProgramFolder
                                                            : withTrailingSlash(context.location.home);

    values.setPickerGridColours();
}

std::string instanceKey(const SharedValues& values)
{
    return values.WorkstationId + '\n' + values.ProgramTitle;
}

StartupOutcome Main(const StartupContext& context, std::unique_ptr<QWidget>& window)
{
    InitializeSystem(-1, context);

    std::ostream& errors = context.errorStream ? *context.errorStream : std::cerr;
    if (context.instance && context.instance->anotherInstanceRuns(instanceKey(shared()))) {
        // The screen stays silent; whoever started this copy can tell why
        // it ended at once.
        errors << "kelvora: another copy already runs for " << shared().WorkstationId << " under the title "
               << shared().ProgramTitle << "; this copy ends" << std::endl;
        return StartupOutcome::AnotherInstance;
    }
    if (context.instance && !context.instance->whyCannotTell().empty()) {
        // The program opens as if alone; whoever looks after the
        // workstation learns why a second copy could open beside it.
        errors << "kelvora: the one-copy check is off, no folder can hold its lock: "
               << context.instance->whyCannotTell() << std::endl;
    }

    if (!containsLaunchToken(context.commandLine, context.installation.LaunchToken)) {
        // The box says only "引數錯誤", as for a bad launcher line; the
        // installer learns from standard error what the line or the
        // settings lack.
        for (const std::string* problem : {&context.lineRefusal, &context.installation.Problem}) {
            if (!problem->empty())
                errors << *problem << std::endl;
        }
        ui::UserMessages::current().show(QStringLiteral("引數錯誤"), ui::MessageIcon::Critical,
                                         QStringLiteral("錯誤"));
        return StartupOutcome::MissingToken;
    }

    const MainWindowFactory& factory = mainWindowFactory();
    if (!factory)
        throw std::logic_error("no main window factory installed");
    window = factory();
    if (!window)
        throw std::logic_error("the main window factory built no window");
    window->show();
    // Ask for the focus: a desktop without a window manager never activates
    // a new window by itself, and the main window does its first work then.
    window->raise();
    window->activateWindow();
    return StartupOutcome::MainWindowShown;
}

}  // namespace kelvora::startup
