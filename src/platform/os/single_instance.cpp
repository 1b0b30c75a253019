#include "platform/os/single_instance.h"

#include "platform/os/user_info.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::os {
namespace {

// The folder opened (never through a link), when it belongs to us alone:
// a folder of our user id that no group or other user may enter. -1 else.
int openOwnFolder(const std::string& folder)
{
    ::mkdir(folder.c_str(), 0700);  // an existing one is checked below
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string lockFileName(const std::string& key)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), QCryptographicHash::Sha256);
    return "instance-" + hash.toHex().toStdString() + ".lock";
}

std::string userLockFolder()
{
    const std::string home = userEntryHome();
    if (home.empty())
        return {};
    std::string folder = home == "/" ? std::string() : home;
    for (const char* part : {"/.local", "/state", "/kelvora"}) {
        folder += part;
        ::mkdir(folder.c_str(), 0700);
    }
    return folder;
}

SingleInstance::SingleInstance() : folder_(userLockFolder()) {}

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
    if (folder_.empty() || (folderFd_ = openOwnFolder(folder_)) < 0)
        return another_;  // no folder of ours alone: cannot tell, the program opens
    fileName_ = lockFileName(key);
    // A few rounds: a copy that ends removes its file, maybe between our
    // open and our lock.
    for (int round = 0; round < 8; ++round) {
        const int fd = ::openat(folderFd_, fileName_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return another_;
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            return another_;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // EWOULDBLOCK: a copy of ours holds it. Any other cause (no
            // locks on this file system) cannot tell.
            another_ = errno == EWOULDBLOCK;
            ::close(fd);
            return another_;
        }
        struct stat named {};
        if (::fstatat(folderFd_, fileName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            lockFd_ = fd;
            return another_;
        }
        ::close(fd);
    }
    return another_;
}

}  // namespace kelvora::os
