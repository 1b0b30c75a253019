#pragma once
// Tells whether another copy of the program already runs for the same key:
// the workstation (computer and logon user, as the open-program row names
// it) and the program's title.
//
// The copy that runs holds a lock (flock) on a file named by its key, in a
// folder of the user alone: the system frees the lock when the holder ends,
// also when it dies. The folder is found from the user's entry in the user
// database, never from the environment, so no runtime, home or temporary
// folder that a copy is given changes the answer; and since no other user
// can write in it, no process of another user can hold our lock, nor take
// its place.
//
// Where no such folder can be had (none in the user database, one owned by
// somebody else or open to others) or the lock cannot be taken for another
// cause than a holder (a home on a share without locks), the test cannot
// tell and answers no: the program opens.
#include <string>

namespace kelvora::os {

// The folder of the user's locks, <home>/.local/state/kelvora with the home
// of the user's entry, made (mode 0700) when missing. Empty when the user
// has no home there. Whether it is the user's alone is checked at use.
std::string userLockFolder();

// The name of the lock file of `key` in that folder: a fixed-length name,
// whatever bytes the key holds.
std::string lockFileName(const std::string& key);

class SingleInstance {
public:
    // Locks in userLockFolder().
    SingleInstance();
    // Locks in `folder` (tests give one of their own, so that they never
    // meet a copy that runs beside them); made (mode 0700) when missing.
    explicit SingleInstance(std::string folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live copy of ours holds `key`. The first call
    // decides, and a copy that took the key keeps it until it is destroyed;
    // later calls give the same answer.
    bool anotherInstanceRuns(const std::string& key);

private:
    std::string folder_;
    std::string fileName_;
    int folderFd_ = -1;
    int lockFd_ = -1;
    bool decided_ = false;
    bool another_ = false;
};

}  // namespace kelvora::os
