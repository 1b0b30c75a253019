/*
 * Applies the link rule to stat data. A link owned by the user or root is followed when its folder
 * is a sticky one of the user's. It is also followed when the folder is owned by the user or root,
 * has no write bit for others, and allows group write only for the user's private group.
 * isPrivateGroup checks that against the group and password databases.
 */
#include "platform/files/link_rule.h"

#include <grp.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvora::files {

bool isPrivateGroup(gid_t group)
{
    if (group != ::getegid()) return false;
    const uid_t me = ::geteuid();
    std::vector<char> buffer(65536);
    struct passwd user {}, *found = nullptr;
    const std::string myName = ::getpwuid_r(me, &user, buffer.data(), buffer.size(), &found) == 0 && found
                                   ? user.pw_name : "";
    struct group entry {}, *groupFound = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &groupFound) != 0) return false;
    for (char** member = groupFound ? entry.gr_mem : nullptr; member && *member; ++member)
        if (myName != *member) return false;
    // Scans every account and stops at the first other user whose primary group is this one, which
    // makes the group shared.
    bool alone = true;
    ::setpwent();
    while (alone && ::getpwent_r(&user, buffer.data(), buffer.size(), &found) == 0 && found)
        alone = user.pw_gid != group || user.pw_uid == me;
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
    if ((folder.st_uid != me && folder.st_uid != 0) || (folder.st_mode & S_IWOTH)) return false;
    return (folder.st_mode & S_IWGRP) == 0 || isPrivateGroup(folder.st_gid);
}

}  // namespace kelvora::files
