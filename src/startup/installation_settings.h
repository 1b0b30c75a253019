#pragma once
// The installation's settings: the file "kelvora.ini" in the program
// folder, or the file named by the environment variable KELVORA_SETTINGS.
// UTF-8 text, read by our own rules (not Qt's INI rules):
//
//   [install]
//   LaunchToken=<the 8 characters the launcher puts on the line>
//   DatabasePassword=<password>   (default "tavo5827tavo5827")
//   ProgramTitle=<title>          (default "Kelvora"; SYSUSER1.FUNC)
//
//   * A line "[name]" (blanks around it allowed) starts a section; only the
//     keys of the section "install" are read, those of any other are skipped.
//   * A line whose first character after leading blanks is "#" or ";" is a
//     comment; so is an empty line.
//   * "Key=value": the key is the text before the first "=", the value
//     everything after it up to the end of the line, both with surrounding
//     blanks (spaces and tabs) removed. Nothing else is interpreted: a ";",
//     "#", quote or backslash inside a value is part of it. Keys are
//     compared case-sensitively; a later line replaces an earlier one of the
//     same key. Lines may end in CR LF; a leading byte-order mark is dropped.
//   * Any other line is ignored.
//
// No token is built into the program: a missing or unreadable file, one
// larger than 1 MiB (SettingsFileLimit), a missing or empty LaunchToken, a
// token that is not valid UTF-8 or not 8 characters long (Unicode
// characters, not bytes), or a DatabasePassword that is not valid UTF-8
// leaves LaunchToken empty, and the program refuses to start as with a line
// that lacks the token. Problem then says why, naming the file and never a
// value. An empty ProgramTitle, or one that is not valid UTF-8, gives the
// default. The password is never shown, logged or put in a message.
#include <string>
#include <string_view>

namespace kelvora::startup {

inline constexpr const char* SettingsFileName = "kelvora.ini";
inline constexpr const char* SettingsEnvironmentVariable = "KELVORA_SETTINGS";
inline constexpr const char* DefaultDatabasePassword = "tavo5827tavo5827";
inline constexpr const char* DefaultProgramTitle = "Kelvora";
inline constexpr std::size_t LaunchTokenLength = 8;
inline constexpr std::size_t SettingsFileLimit = 1024 * 1024;

struct InstallationSettings {
    std::string LaunchToken;
    std::string DatabasePassword = DefaultDatabasePassword;
    std::string ProgramTitle = DefaultProgramTitle;
    // Empty when the file gave a usable token; else one line for the
    // installer: "kelvora: <file>: <cause>" (start-up writes it to
    // standard error when it refuses to start).
    std::string Problem;
};

// The settings file's path: $KELVORA_SETTINGS when set and not empty,
// else programFolder + "kelvora.ini".
std::string installationSettingsPath(const std::string& programFolder);
// Reads the file at `path` (by its bytes) as described above; a missing key
// gives its default.
InstallationSettings readInstallationSettings(const std::string& path);
// The same rules over the file's text (`path` only names it in Problem).
InstallationSettings parseInstallationSettings(std::string_view text, const std::string& path);

}  // namespace kelvora::startup
