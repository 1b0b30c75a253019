#pragma once
// The start-up sequence: initialise, then decide whether the program opens.
#include "startup/database_location.h"
#include "startup/installation_settings.h"
#include "startup/settings_load.h"

#include <iosfwd>
#include <memory>
#include <string>

class QWidget;

namespace kelvora::os { class SingleInstance; }

namespace kelvora::startup {

// Everything start-up reads of the world, gathered by the caller.
struct StartupContext {
    std::string commandLine;               // the launcher's line (command_line.h)
    std::string lineRefusal;               // why the line was refused; empty when taken
    LocationInputs location;               // folders, names, environment
    InstallationSettings installation;     // token, password, title
    os::SingleInstance* instance = nullptr;  // the previous-instance test
    std::ostream* errorStream = nullptr;   // the installer's lines; nullptr: standard error
};

enum class StartupOutcome {
    MainWindowShown,   // the main window is open; run the event loop
    AnotherInstance,   // another copy runs for this user: ended, no message
    MissingToken,      // "引數錯誤" was shown: end
};

// Locates the database, creates TOLM.TXT, builds the connection string,
// loads the user and settings, defaults ExcelFolder to the home folder (when
// the stored one names no folder here) and
// sets the grid colours, into shared(). Runs every step whatever failed.
void InitializeSystem(int mode, const StartupContext& context);

// The key of the previous-instance test: the workstation and the program's
// title, as our open-program row in SYSUSER1 is keyed.
std::string instanceKey(const SharedValues& values);

// InitializeSystem(-1), then: another copy holds instanceKey() ->
// AnotherInstance, no message (one line on the error stream says so); the
// test cannot tell -> one line on the error stream says why, and on; the
// line was refused or lacks the token (or the settings gave none) ->
// "引數錯誤" (title "錯誤"), MissingToken, after the line's refusal and the
// settings' Problem, each when there is one, have been written to the error
// stream, a line each; else the main window from the installed factory is
// shown modeless and handed to `window`.
StartupOutcome Main(const StartupContext& context, std::unique_ptr<QWidget>& window);

}  // namespace kelvora::startup
