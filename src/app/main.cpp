// Copies the command line, builds the application and hands over to start-up.
#include "platform/os/single_instance.h"
#include "platform/os/user_info.h"
#include "platform/ui/qt_translations.h"
#include "platform/values/number_notation.h"
#include "startup/command_line.h"
#include "startup/installation_settings.h"
#include "startup/main_window_factory.h"
#include "startup/startup_sequence.h"

#include <QApplication>
#include <QWidget>

#include <iostream>
#include <unistd.h>

#if KELVORA_WITH_QUERY
#include "query/dialog_factory_impl.h"
#include "query/main_window.h"
#include "query/output_run.h"
#include "query/termination_signals.h"
#endif
#if KELVORA_WITH_REPORTS
#include "reports/register_reports.h"
#endif
#if KELVORA_WITH_EXCEL
#include "excel/excel_outputs.h"
#endif
#if KELVORA_WITH_TURNOVER
#include "turnover/turnover_outputs.h"
#endif

namespace {

// The outputs the main window's output run opens through its registry.
void registerOutputs()
{
#if KELVORA_WITH_EXCEL
    kelvora::excel::registerExcelOutputs();
#endif
#if KELVORA_WITH_TURNOVER
    kelvora::turnover::registerTurnoverOutputs();
#endif
#if KELVORA_WITH_REPORTS
    kelvora::reports::registerReportOutputs();
#endif
}

void installMainWindow()
{
#if KELVORA_WITH_QUERY
    kelvora::query::setDialogFactory(&kelvora::query::programDialogs());
    static kelvora::query::OutputRun outputRun;
    kelvora::query::setOutputRunner(&outputRun);
    kelvora::startup::setMainWindowFactory([] {
        auto window = std::make_unique<kelvora::query::MainWindow>();
        // A logout (SIGHUP) or SIGTERM closes it normally: its record goes.
        kelvora::query::closeOnTerminationSignals(window.get());
        return std::unique_ptr<QWidget>(std::move(window));
    });
#else
    // Until the query screen is built in: an empty window with its title.
    kelvora::startup::setMainWindowFactory([] {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("成本分析一覽表"));
        window->resize(800, 600);
        return window;
    });
#endif
}

// A logout (SIGHUP) or SIGTERM before the main window is up ends the
// program as when its message is closed; the main window takes them over.
void installTerminationSignals()
{
#if KELVORA_WITH_QUERY
    kelvora::query::closeOnTerminationSignals(nullptr);
#endif
}

bool terminationSignalled()
{
#if KELVORA_WITH_QUERY
    return kelvora::query::terminationSignalled();
#else
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    namespace os = kelvora::os;
    namespace startup = kelvora::startup;

    // The launcher's line (its arguments, or standard input after a lone
    // "-"), taken before Qt sees (and eats) any argument: Qt gets the
    // program's own name only. A line that breaks its bounds is refused
    // after start-up's first steps, as one without the token.
    const startup::LauncherLine line = startup::launcherLine(argc, argv, STDIN_FILENO);

    // TOLM.DSN and kelvora.ini lie beside the program: never look for them
    // anywhere else.
    std::string folderProblem;
    const std::string programFolder = os::programFolder(&folderProblem);
    if (programFolder.empty()) {
        std::cerr << "kelvora: cannot tell the program's own folder (" << folderProblem << ")" << std::endl;
        return 1;
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Qt has set the process locale from the environment: numbers written
    // for workbooks and statements go back to the file notation.
    kelvora::values::keepFileNumberNotation();
    kelvora::ui::installQtTranslations();
    installTerminationSignals();

    startup::StartupContext context;
    context.commandLine = line.text;
    context.lineRefusal = line.refusal;
    context.location.programFolder = programFolder;
    context.location.machineName = os::machineName();
    context.location.userName = os::logonUserName();
    context.location.home = os::environmentValue("HOME");
    context.location.cacheHome = os::environmentValue("XDG_CACHE_HOME");
    context.installation = startup::readInstallationSettings(
        startup::installationSettingsPath(context.location.programFolder));
    QApplication::setApplicationName(QString::fromStdString(context.installation.ProgramTitle));

    os::SingleInstance instance;
    context.instance = &instance;

    registerOutputs();
    installMainWindow();
    std::unique_ptr<QWidget> window;
    if (startup::Main(context, window) != startup::StartupOutcome::MainWindowShown || terminationSignalled())
        return 0;
    return app.exec();
}
