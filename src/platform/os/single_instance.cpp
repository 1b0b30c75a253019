#include "platform/os/single_instance.h"

#include "platform/os/user_info.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelvora::os {
namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string modeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// A folder opened to hold the lock, or why it cannot.
struct Opened {
    int fd = -1;
    std::string why;
};

// Why the folder open at `fd` (shown as `shown`) cannot be on the way to
// the lock; empty when it can. Every such folder is the user's and no other
// user may write in it, so none can move what lies below; the folder of
// the lock itself (`alone`) is the user's alone. `made`: it was just made
// with mode 0700, so other modes mean the file system keeps none.
std::string folderFault(int fd, const std::string& shown, bool alone, bool made)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return shown + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return shown + ": not a folder";
    if (st.st_uid != ::geteuid())
        return shown + ": not the user's (its owner is user id " + std::to_string(st.st_uid) + ")";
    const mode_t others = alone ? 077 : 022;
    if ((st.st_mode & others) != 0) {
        if (made)
            return shown + ": its file system keeps no modes (made 0700, it shows " + modeText(st.st_mode) + ")";
        return shown + (alone ? ": open to others (" : ": others may write in it (") + modeText(st.st_mode) + ")";
    }
    return {};
}

// Why `name` in the folder `parentFd` could not be opened as a folder.
std::string openFault(int parentFd, const char* name, const std::string& shown, int error)
{
    if (error == ENOENT)
        return shown + ": missing";
    if (error == ENOTDIR || error == ELOOP) {
        struct stat st {};
        if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return shown + ": a link";
        return shown + ": not a folder";
    }
    return shown + ": " + std::strerror(error);
}

Opened checked(int fd, const std::string& shown, bool alone, bool made)
{
    std::string why = folderFault(fd, shown, alone, made);
    if (why.empty())
        return {fd, {}};
    ::close(fd);
    return {-1, std::move(why)};
}

// `name` in `parentFd` as a folder on the way to the lock, never through a
// link, made (mode 0700) when missing when `make`.
Opened openFolderAt(int parentFd, const char* name, const std::string& shown, bool alone, bool make)
{
    bool made = false;
    int fd = ::openat(parentFd, name, FolderFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT && make) {
        if (::mkdirat(parentFd, name, 0700) == 0)
            made = true;
        else if (errno != EEXIST)
            return {-1, shown + ": cannot be made (" + std::strerror(errno) + ")"};
        fd = ::openat(parentFd, name, FolderFlags | O_NOFOLLOW);
    }
    if (fd < 0)
        return {-1, openFault(parentFd, name, shown, errno)};
    return checked(fd, shown, alone, made);
}

// The lock folder of `home`, opened folder by folder from the home down.
// The home itself is taken as the user database names it (links and all:
// only the system's administrator can change that name), and must be the
// user's with no other user allowed to write in it.
Opened openHomeLockFolder(const std::string& home)
{
    if (home.empty())
        return {-1, "the user database gives the user no home"};
    const int homeFd = ::open(home.c_str(), FolderFlags);
    if (homeFd < 0)
        return {-1, openFault(AT_FDCWD, home.c_str(), home, errno)};
    Opened at = checked(homeFd, home, false, false);
    std::string shown = home == "/" ? std::string() : home;
    const char* const parts[] = {".local", "state", "kelvora"};
    for (const char* part : parts) {
        if (at.fd < 0)
            return at;
        shown += '/';
        shown += part;
        const bool last = part == parts[2];
        Opened next = openFolderAt(at.fd, part, shown, last, true);
        ::close(at.fd);
        at = std::move(next);
    }
    return at;
}

// A folder used as it is (the runtime folder) or made when missing (a
// test's own): the user's alone, never reached through a link at its name.
Opened openOwnFolder(const std::string& folder, bool make)
{
    return openFolderAt(AT_FDCWD, folder.c_str(), folder, true, make);
}

enum class Lock { Taken, Held, Failed };

// Takes the lock of `fileName` in `folderFd` (shown as `shown`); `lockFd`
// holds it when taken, `why` says why not when failed.
Lock lockIn(int folderFd, const std::string& shown, const std::string& fileName, int& lockFd, std::string& why)
{
    const std::string file = shown + "/" + fileName;
    // A few rounds: a copy that ends removes its file, maybe between our
    // open and our lock.
    for (int round = 0; round < 8; ++round) {
        const int fd = ::openat(folderFd, fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = file + ": " + std::strerror(errno);
            return Lock::Failed;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            why = file + ": not a file of the user's";
            return Lock::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // EWOULDBLOCK: a copy of ours holds it. Any other cause (no
            // locks on this file system, an input/output error) tells
            // nothing of a holder.
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Lock::Held;
            why = file + ": " + std::strerror(error);
            return Lock::Failed;
        }
        struct stat named {};
        if (::fstatat(folderFd, fileName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            lockFd = fd;
            return Lock::Taken;
        }
        ::close(fd);
    }
    why = file + ": replaced again and again while being locked";
    return Lock::Failed;
}

}  // namespace

std::string lockFileName(const std::string& key)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), QCryptographicHash::Sha256);
    return "instance-" + hash.toHex().toStdString() + ".lock";
}

std::string lockFolderOf(const std::string& home)
{
    return (home == "/" ? std::string() : home) + "/.local/state/kelvora";
}

LockPlaces userLockPlaces()
{
    return {userEntryHome(), "/run/user/" + std::to_string(::geteuid())};
}

SingleInstance::SingleInstance() : places_(userLockPlaces()) {}

SingleInstance::SingleInstance(LockPlaces places) : places_(std::move(places)) {}

SingleInstance::SingleInstance(std::string folder) : folder_(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    // The name goes while the lock is still held: a copy that opened the
    // file in between finds, once it holds the lock, that the name no
    // longer leads to it, and starts again.
    if (lockFd_ >= 0) {
        ::unlinkat(folderFd_, fileName_.c_str(), 0);
        ::close(lockFd_);
    }
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

bool SingleInstance::anotherInstanceRuns(const std::string& key)
{
    if (decided_)
        return another_;
    decided_ = true;
    fileName_ = lockFileName(key);
    std::string causes;
    // True once `place` decided: the lock taken there, or held by a copy.
    auto decidedIn = [&](Opened place, const std::string& shown) {
        std::string fault = std::move(place.why);
        if (place.fd >= 0) {
            const Lock lock = lockIn(place.fd, shown, fileName_, lockFd_, fault);
            if (lock == Lock::Taken) {
                folderFd_ = place.fd;
                return true;
            }
            ::close(place.fd);
            if (lock == Lock::Held) {
                another_ = true;
                return true;
            }
        }
        causes += (causes.empty() ? "" : "; ") + fault;
        return false;
    };
    if (!folder_.empty()) {
        if (decidedIn(openOwnFolder(folder_, true), folder_))
            return another_;
    } else {
        if (decidedIn(openHomeLockFolder(places_.home), lockFolderOf(places_.home)))
            return another_;
        // The runtime folder only when the home cannot hold the lock.
        if (!places_.runtimeFolder.empty()
            && decidedIn(openOwnFolder(places_.runtimeFolder, false), places_.runtimeFolder))
            return another_;
    }
    whyCannotTell_ = causes;
    return another_;
}

}  // namespace kelvora::os
