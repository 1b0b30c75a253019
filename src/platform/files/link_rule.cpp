#include "platform/files/link_rule.h"

#include <algorithm>
#include <string>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kelvora::files {

namespace {

bool isTheUsersGroup(gid_t group)
{
    if (group == ::getegid()) return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

}  // namespace

bool isPrivateGroup(gid_t group)
{
    if (!isTheUsersGroup(group)) return false;
    const uid_t me = ::geteuid();
    std::vector<char> buffer(16384);
    struct passwd own {}, *ownFound = nullptr;
    (void)::getpwuid_r(me, &own, buffer.data(), buffer.size(), &ownFound);
    const std::string myName = ownFound ? own.pw_name : "";

    std::vector<char> groupBuffer(65536);
    struct group entry {}, *found = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &found) != 0) return false;
    if (found)
        for (char** member = entry.gr_mem; *member; ++member)
            if (myName != *member) return false;

    bool alone = true;
    ::setpwent();
    struct passwd other {}, *next = nullptr;
    while (alone && ::getpwent_r(&other, buffer.data(), buffer.size(), &next) == 0 && next)
        if (other.pw_gid == group && other.pw_uid != me) alone = false;
    ::endpwent();
    return alone;
}

bool linkIsFollowed(const struct stat& link, const struct stat& folder)
{
    const uid_t me = ::geteuid();
    if (link.st_uid != me && link.st_uid != 0) return false;
    // In a sticky folder only a link's owner, the folder's owner and root
    // may replace the link.
    if ((folder.st_mode & S_ISVTX) && folder.st_uid == me) return true;
    if (folder.st_uid != me && folder.st_uid != 0) return false;
    if (folder.st_mode & S_IWOTH) return false;
    return (folder.st_mode & S_IWGRP) == 0 || isPrivateGroup(folder.st_gid);
}

}  // namespace kelvora::files
