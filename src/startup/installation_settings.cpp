#include "startup/installation_settings.h"

#include "platform/os/user_info.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kelvora::startup {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Unicode characters of UTF-8 text: every byte that does not continue a sequence.
std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string problemLine(const std::string& path, const std::string& cause)
{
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
    bool inInstall = false;
    bool tokenGiven = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view bare = trimmed(line);
        if (bare.empty() || bare.front() == '#' || bare.front() == ';')
            continue;
        if (bare.front() == '[' && bare.back() == ']') {
            inInstall = bare == "[install]";
            continue;
        }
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
            result.ProgramTitle = value;
        }
    }
    if (!tokenGiven || result.LaunchToken.empty()) {
        result.LaunchToken.clear();
        result.Problem = problemLine(path, "no LaunchToken under [install]");
    } else if (characterCount(result.LaunchToken) != LaunchTokenLength) {
        result.LaunchToken.clear();
        result.Problem = problemLine(path, "LaunchToken is not 8 characters long");
    }
    return result;
}

InstallationSettings readInstallationSettings(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    QString cause;
    if (path.empty() || !QFileInfo::exists(name)) {
        cause = QStringLiteral("the file is missing");
    } else if (!QFileInfo(name).isFile()) {
        cause = QStringLiteral("not a plain file");
    } else {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                return parseInstallationSettings(std::string_view(bytes.constData(),
                                                                  static_cast<std::size_t>(bytes.size())),
                                                 path);
        }
        cause = QStringLiteral("the file cannot be read (") + file.errorString() + QLatin1Char(')');
    }
    InstallationSettings result;
    result.Problem = problemLine(path, cause.toStdString());
    return result;
}

}  // namespace kelvora::startup
