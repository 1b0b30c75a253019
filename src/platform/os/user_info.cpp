#include "platform/os/user_info.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kelvora::os {
namespace {

// One field of the password database's entry for the effective user id;
// empty when there is no entry.
template <typename Field>
std::string ownEntryField(Field field)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result)
        return {};
    const char* value = field(*result);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string logonUserName()
{
    const std::string name = ownEntryField([](const passwd& entry) { return entry.pw_name; });
    return !name.empty() ? name : environmentValue("USER");
}

std::string userEntryHome()
{
    const std::string home = ownEntryField([](const passwd& entry) { return entry.pw_dir; });
    return home.starts_with('/') ? home : std::string();
}

std::string machineName()
{
    char buffer[1024] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);  // up to the first NUL
}

std::string programFolder(std::string* cause)
{
    // The link names the executable by the bytes of its path; a text
    // conversion would lose a name that is not UTF-8.
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) {
            if (cause)
                *cause = std::strerror(errno);
            return {};
        }
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos) {
        if (cause)
            *cause = "the system names the program by no absolute path";
        return {};
    }
    return path.substr(0, slash + 1);
}

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace kelvora::os
