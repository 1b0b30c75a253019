#include "platform/os/user_info.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kelvora::os {

std::string logonUserName()
{
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result
        && result->pw_name && *result->pw_name)
        return result->pw_name;
    return environmentValue("USER");
}

std::string machineName()
{
    char buffer[1024] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);  // up to the first NUL
}

std::string programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    std::string text = QDir::cleanPath(folder).toStdString();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace kelvora::os
