#pragma once
// Whether a symbolic link is one the user could have made, judged on the
// owners and modes the file system shows, the same way whether or not it
// keeps them: the link belongs to the user or root, and the folder it
// stands in can be written by no one but the user. Where a file system
// shows every entry as one owner or as 0777, that is what it can protect.
#include <sys/stat.h>

namespace kelvora::files {

// `link` as lstat shows it, `folder` as fstat shows the folder it is in.
bool linkIsFollowed(const struct stat& link, const struct stat& folder);

// Whether the group is the user's private one: the user's own group,
// with no other member and no other user's primary group.
bool isPrivateGroup(gid_t group);

}  // namespace kelvora::files
