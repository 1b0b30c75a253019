#pragma once
// The installation's settings: a Qt INI file "kelvora.ini" in the program
// folder, or the file named by the environment variable KELVORA_SETTINGS.
//
//   [install]
//   LaunchToken=<the 8 characters the launcher puts on the line>
//   DatabasePassword=<password>   (default "tavo5827tavo5827")
//   ProgramTitle=<title>          (default "Kelvora"; SYSUSER1.FUNC)
//
// No token is built into the program: without one (file missing, key
// missing or empty) the program refuses to start, as with a line that
// lacks the token. The password is never shown, logged or put in a message.
#include <string>

namespace kelvora::startup {

inline constexpr const char* SettingsFileName = "kelvora.ini";
inline constexpr const char* SettingsEnvironmentVariable = "KELVORA_SETTINGS";
inline constexpr const char* DefaultDatabasePassword = "tavo5827tavo5827";
inline constexpr const char* DefaultProgramTitle = "Kelvora";

struct InstallationSettings {
    std::string LaunchToken;
    std::string DatabasePassword = DefaultDatabasePassword;
    std::string ProgramTitle = DefaultProgramTitle;
};

// The settings file's path: $KELVORA_SETTINGS when set and not empty,
// else programFolder + "kelvora.ini".
std::string installationSettingsPath(const std::string& programFolder);
// Reads the file at `path`; a missing file or key gives the default.
InstallationSettings readInstallationSettings(const std::string& path);

}  // namespace kelvora::startup
