#include "startup/installation_settings.h"

#include "platform/os/user_info.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace kelvora::startup {
namespace {

// An INI value with an unquoted comma comes back as a list; put it together again.
std::string readText(const QSettings& settings, const char* key, const std::string& fallback)
{
    const QVariant value = settings.value(QString::fromLatin1(key));
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

}  // namespace

std::string installationSettingsPath(const std::string& programFolder)
{
    const std::string fromEnvironment = os::environmentValue(SettingsEnvironmentVariable);
    if (!fromEnvironment.empty())
        return fromEnvironment;
    return programFolder + SettingsFileName;
}

InstallationSettings readInstallationSettings(const std::string& path)
{
    InstallationSettings result;
    const QString file = QString::fromStdString(path);
    if (path.empty() || !QFileInfo(file).isFile())
        return result;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("install"));
    result.LaunchToken = readText(settings, "LaunchToken", result.LaunchToken);
    result.DatabasePassword = readText(settings, "DatabasePassword", result.DatabasePassword);
    result.ProgramTitle = readText(settings, "ProgramTitle", result.ProgramTitle);
    settings.endGroup();
    return result;
}

}  // namespace kelvora::startup
