#pragma once
// Tells whether another copy of the program already runs for the same key:
// the workstation (computer and logon user, as the open-program row names
// it) and the program's title.
//
// The copy that runs holds a lock (flock) on a file named by its key, in a
// folder of the user alone: the system frees the lock when the holder ends,
// also when it dies. The folders are found from the user's entry in the
// user database, never from the environment, so no runtime, home or
// temporary folder that a copy is given changes the answer; and since no
// other user can write in them, no process of another user can hold our
// lock, take its place, or move its folder away.
//
// The lock lies in ~/.local/state/kelvora of the user's home. Each folder
// on the way is opened from the one above it, never through a link, made
// (mode 0700) when missing, and must be the user's, with no other user
// allowed to write in it; the last one must be the user's alone (0700).
// Where the home cannot hold the lock (missing, not the user's, open to
// others' writing, a link on the way, modes it does not keep, no locks on
// its file system), the lock goes under the same name into the user's
// runtime folder, /run/user/<uid>, which must be the user's alone. Where
// neither serves, the test cannot tell, says why, and answers no: the
// program opens.
#include <string>

namespace kelvora::os {

// Where a copy looks for its lock, in this order: the lock folder of a
// home, then a runtime folder as it is. An empty one is skipped.
struct LockPlaces {
    std::string home;
    std::string runtimeFolder;
};

// The user's: the home of the user's entry in the user database and
// /run/user/<uid>, for the effective user id.
LockPlaces userLockPlaces();

// The lock folder of `home`: <home>/.local/state/kelvora (by name; it is
// opened from the home's descriptor).
std::string lockFolderOf(const std::string& home);

// The name of the lock file of `key` in that folder: a fixed-length name,
// whatever bytes the key holds.
std::string lockFileName(const std::string& key);

class SingleInstance {
public:
    // Locks where userLockPlaces() say.
    SingleInstance();
    explicit SingleInstance(LockPlaces places);
    // Locks in `folder` alone (tests give one of their own, so that they
    // never meet a copy that runs beside them); made (mode 0700) when
    // missing, and checked as a runtime folder is.
    explicit SingleInstance(std::string folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live copy of ours holds `key`. The first call
    // decides, and a copy that took the key keeps it until it is destroyed;
    // later calls give the same answer.
    bool anotherInstanceRuns(const std::string& key);

    // Once anotherInstanceRuns() answered no: why no place could hold the
    // lock, one cause for each place tried, "; " between them. Empty when
    // the lock was taken (or nothing was decided yet).
    const std::string& whyCannotTell() const { return whyCannotTell_; }

private:
    LockPlaces places_;
    std::string folder_;  // the folder of the one-folder form
    std::string fileName_;
    int folderFd_ = -1;
    int lockFd_ = -1;
    bool decided_ = false;
    bool another_ = false;
    std::string whyCannotTell_;
};

}  // namespace kelvora::os
