/*
 * Locates, reads and checks the installation settings file. The path comes from the environment or
 * the program folder, and the file's bytes are read up to a size limit. The text is then parsed
 * line by line into an InstallationSettings. A failed read or a failed check leaves LaunchToken
 * empty and sets Problem to a line naming the file and the first cause found.
 */
#include "startup/installation_settings.h"

#include "platform/os/bounded_read.h"
#include "platform/os/user_info.h"
#include "platform/values/utf8_text.h"

namespace kelvora::startup {
namespace {

std::string_view trimmed(std::string_view text)
{
    // Blanks are spaces and tabs only; a line holding nothing but blanks gives an empty view,
    // which the parser skips like an empty line.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string problemLine(const std::string& path, const std::string& cause)
{
    // An empty path, which readInstallationSettings also reports on, is named "(no settings file)"
    // in the line.
    return "kelvora: " + (path.empty() ? std::string("(no settings file)") : path) + ": " + cause;
}

}  // namespace

std::string installationSettingsPath(const std::string& programFolder)
{
    const std::string fromEnvironment = os::environmentValue(SettingsEnvironmentVariable);
    if (!fromEnvironment.empty())
        return fromEnvironment;
    return programFolder + SettingsFileName;
}

InstallationSettings parseInstallationSettings(std::string_view text, const std::string& path)
{
    InstallationSettings result;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Keys count only while the most recent header was exactly "[install]"; lines before any
    // header are skipped.
    bool inInstall = false;
    bool tokenGiven = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without "\n" is still parsed; the loop ends once nothing is left.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view bare = trimmed(line);
        if (bare.empty() || bare.front() == '#' || bare.front() == ';')
            continue;
        // The header is tested on the trimmed line, so "  [install]  " starts the section but "[
        // install ]" does not.
        if (bare.front() == '[' && bare.back() == ']') {
            inInstall = bare == "[install]";
            continue;
        }
        // The "=" is searched on the untrimmed line and both sides are trimmed afterwards: "
        // LaunchToken = ab cd  " gives key "LaunchToken" and value "ab cd".
        const std::size_t equals = line.find('=');
        if (!inInstall || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        if (key == "LaunchToken") {
            result.LaunchToken = value;
            tokenGiven = true;
        } else if (key == "DatabasePassword") {
            result.DatabasePassword = value;
        } else if (key == "ProgramTitle") {
            // The title names us in SYSUSER1: never empty, never broken text.
            result.ProgramTitle = !value.empty() && values::isUtf8(value) ? value : DefaultProgramTitle;
        }
    }
    // The checks run in order and only the first failure is reported: a missing token hides a bad
    // password, and a token of 9 characters is reported before the password is looked at.
    std::string cause;
    if (!tokenGiven || result.LaunchToken.empty())
        cause = "no LaunchToken under [install]";
    else if (!values::isUtf8(result.LaunchToken))
        cause = "LaunchToken is not valid UTF-8 text";
    else if (values::utf8CharacterCount(result.LaunchToken) != LaunchTokenLength)
        cause = "LaunchToken is not 8 characters long";
    else if (!values::isUtf8(result.DatabasePassword))
        cause = "DatabasePassword is not valid UTF-8 text";
    if (!cause.empty()) {
        // Only the token is cleared; the password and title keep what was read.
        result.LaunchToken.clear();
        result.Problem = problemLine(path, cause);
    }
    return result;
}

InstallationSettings readInstallationSettings(const std::string& path)
{
    std::string cause;
    os::SmallFile file;
    if (!path.empty())
        file = os::readSmallFile(path, SettingsFileLimit);
    // An empty path counts as a missing file without the file system being asked.
    if (path.empty() || file.result == os::FileRead::Missing) {
        cause = "the file is missing";
    } else {
        switch (file.result) {
        case os::FileRead::Read:
            return parseInstallationSettings(file.bytes, path);
        case os::FileRead::NotAFile:
            cause = "not a plain file";
            break;
        case os::FileRead::TooLarge:
            cause = "the file is larger than 1 MiB";
            break;
        // Any other read result reports the failure text the read gave.
        default:
            cause = "the file cannot be read (" + file.failure + ")";
            break;
        }
    }
    InstallationSettings result;
    result.Problem = problemLine(path, cause);
    return result;
}

}  // namespace kelvora::startup
