#include "platform/files/replacing_file.h"

#include "platform/files/file_descriptor.h"
#include "platform/files/save_target.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace kelvora::files {

namespace {

using Cause = SaveError::Cause;

// A temporary file is named this prefix, eight random letters and digits
// and this suffix.
constexpr const char* kPrefix = ".kelvora-save-";
constexpr const char* kSuffix = ".tmp";
constexpr std::size_t kRandomLength = 8;
// A save locks its file the moment after making it; a younger one may be
// a save that has not locked it yet.
constexpr time_t kLockingMoment = 60;

std::string systemError(int err) { return std::strerror(err); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string randomName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomLength] = {};
    (void)::getrandom(bytes, sizeof bytes, 0);   // a name taken is tried again
    std::string name = kPrefix;
    for (const unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
    return name + kSuffix;
}

bool isTemporaryName(const std::string& name)
{
    const std::size_t prefix = std::strlen(kPrefix), suffix = std::strlen(kSuffix);
    return name.size() == prefix + kRandomLength + suffix && name.rfind(kPrefix, 0) == 0 &&
           name.compare(name.size() - suffix, suffix, kSuffix) == 0 &&
           std::all_of(name.begin() + prefix, name.end() - suffix, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::vector<std::string> entryNames(int folderFd)
{
    std::vector<std::string> names;
    DIR* dir = ::fdopendir(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// Removes the entry when it still is the file `opened`: in a folder others
// may write, a name can be given to another file at any moment.
void removeIfStill(int folderFd, const std::string& name, const struct stat& opened)
{
    struct stat now {};
    if (::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, opened))
        ::unlinkat(folderFd, name.c_str(), 0);
}

// Removes the temporary files killed saves left: the user's own regular
// files of the program's name, older than the locking moment before `now`
// (the disk's clock), that no running save holds locked. Closed before
// they are removed, so that a user-space file system keeps no hidden copy.
void removeLeftovers(int folderFd, const std::string& own, time_t now)
{
    for (const std::string& name : entryNames(folderFd)) {
        if (name == own || !isTemporaryName(name)) continue;
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || info.st_mtime > now - kLockingMoment)
            continue;
        struct stat opened {};
        bool held = true;
        {
            const FileDescriptor file(
                ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            held = !file.isOpen() || ::fstat(file.get(), &opened) != 0 || !sameFile(opened, info) ||
                   ::flock(file.get(), LOCK_EX | LOCK_NB) != 0;
        }
        if (!held) removeIfStill(folderFd, name, opened);
    }
}

std::vector<int> openDescriptors()
{
    std::vector<int> fds;
    for (const std::string& name : entryNames(FileDescriptor(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY |
                                                                                         O_CLOEXEC)).get()))
        if (std::isdigit(static_cast<unsigned char>(name[0]))) fds.push_back(std::atoi(name.c_str()));
    // Without those the listing itself used.
    fds.erase(std::remove_if(fds.begin(), fds.end(), [](int fd) { return ::fcntl(fd, F_GETFD) < 0; }), fds.end());
    return fds;
}

// The process's handle of what is open on fd, where the system offers one.
std::string handleOf(int fd, const std::string& byName)
{
    const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
    struct stat throughProc {}, opened {};
    return ::stat(viaProc.c_str(), &throughProc) == 0 && ::fstat(fd, &opened) == 0 && sameFile(throughProc, opened)
               ? viaProc : byName;
}

bool diskIsFull(int folderFd)
{
    struct statvfs info {};
    return ::fstatvfs(folderFd, &info) == 0 &&
           static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < 1024ull * 1024ull;
}

}  // namespace

void checkSavable(const std::string& path) { (void)checkedSaveTarget(path); }

ReplacingFile::ReplacingFile(const std::string& path) : path_(path)
{
    SaveTarget target = checkedSaveTarget(path);
    folder_ = std::move(target.folder);
    name_ = std::move(target.name);
    struct stat old {};
    const bool replacing =
        ::fstatat(target.folderFd.get(), name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    // Over an old file the new one is the user's alone until it takes the
    // old one's bits; a new one has from the start what it will keep.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        tempName_ = randomName();
        fd_ = ::openat(target.folderFd.get(), tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       replacing ? 0600 : 0666);
        if (fd_ >= 0) break;
        const int err = errno;
        if (err == EEXIST && attempt < 100) continue;
        if (err == ENOSPC || err == EDQUOT)
            throw SaveError(Cause::DiskFull, path_, "the disk of \"" + folder_ + "\" is full");
        throw SaveError(err == EACCES || err == EPERM || err == EROFS ? Cause::FolderNotWritable : Cause::WriteFailed,
                        folder_, "cannot make a file in \"" + folder_ + "\": " + systemError(err));
    }
    folderFd_ = target.folderFd.release();
    openBefore_ = openDescriptors();
    // Where the disk has no locks the save goes on unlocked: a sweep that
    // cannot lock a file leaves it alone.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    struct stat made {};
    if (::fstat(fd_, &made) == 0) removeLeftovers(folderFd_, tempName_, made.st_mtime);
}

ReplacingFile::~ReplacingFile()
{
    // Abandoned, it closes what a failed writer left open since (a stream on
    // the file, its scratch files on that disk, already removed) and
    // removes the file.
    struct stat made {}, info {};
    const bool abandoned = !committed_ && ::fstat(fd_, &made) == 0;
    for (const int fd : abandoned ? openDescriptors() : std::vector<int>{})
        if (fd != fd_ && std::find(openBefore_.begin(), openBefore_.end(), fd) == openBefore_.end() &&
            ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == made.st_dev &&
            (info.st_nlink == 0 || info.st_ino == made.st_ino))
            ::close(fd);
    ::close(fd_);
    if (abandoned) removeIfStill(folderFd_, tempName_, made);
    ::close(folderFd_);
}

std::string ReplacingFile::handlePath() const { return handleOf(fd_, folder_ + "/" + tempName_); }

std::string ReplacingFile::folderHandlePath() const { return handleOf(folderFd_, folder_); }

SaveError ReplacingFile::writeFailure(int err, const std::string& what) const
{
    const bool full = err == ENOSPC || err == EDQUOT || diskIsFull(folderFd_);
    return SaveError(full ? Cause::DiskFull : Cause::WriteFailed, path_, "could not write \"" + path_ + "\": " + what);
}

void ReplacingFile::commit()
{
    struct stat old {};
    if (::fstatat(folderFd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        // Only root may give a file away; its owner may give it a group it
        // belongs to. What is refused stays the file's own, as for any new
        // file, and so do bits a file system does not keep.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        (void)::fchmod(fd_, old.st_mode & 0777);
    }
    if (::fsync(fd_) != 0) {
        const int err = errno;
        throw writeFailure(err, "it could not be forced to the disk: " + systemError(err));
    }
    // Where others may write, the name may have been given to something else.
    struct stat made {}, entry {};
    if (::fstat(fd_, &made) != 0 || ::fstatat(folderFd_, tempName_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(made, entry))
        throw SaveError(Cause::WriteFailed, path_, "the new file of \"" + path_ + "\" was moved away");
    if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) != 0) {
        const int err = errno;
        throw writeFailure(err, "it could not be put in place: " + systemError(err));
    }
    committed_ = true;
    // The new entry on the disk too, so that a power cut leaves the old file
    // or the new one. It is in place either way: a folder that cannot be
    // forced to the disk is no failure of the save.
    (void)::fsync(folderFd_);
}

}  // namespace kelvora::files
