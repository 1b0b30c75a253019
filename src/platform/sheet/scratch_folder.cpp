#include "platform/sheet/scratch_folder.h"

#include "platform/sheet/file_descriptor.h"
#include "platform/sheet/sheet_error.h"

#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace kelvora::sheet {

namespace {

using Cause = SheetError::Cause;

// A scratch folder is named this prefix and mkdtemp's six random letters
// and digits.
constexpr const char* kPrefix = ".kelvora-save-";
constexpr std::size_t kFolderRandomLength = 6;
// Earlier versions of the program saved through a scratch file beside the
// target: the prefix, eight random characters and ".tmp".
constexpr const char* kOldSuffix = ".tmp";
constexpr std::size_t kOldRandomLength = 8;
// The workbook library's own scratch files; it removes each as soon as it
// has opened it.
constexpr const char* kLibraryScratchPrefix = "tmp.";
// A user-space file system keeps a removed file that is still open under a
// hidden name of its own until it is closed.
constexpr const char* kUserSpaceHiddenPrefix = ".fuse_hidden";
// A save locks its folder the moment after making it; one younger than
// this may be a save that has not locked it yet.
constexpr time_t kLockingMoment = 60;

// The old scratch files carry no lock: one last written before this
// moment belongs to no save of a copy still running, nor to one started
// later (two minutes before this program started, for a coarse file clock
// or a file server's clock a little behind).
const time_t runStart = std::time(nullptr) - 120;

bool hasPrefix(const std::string& name, const char* prefix)
{
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

bool allLettersOrDigits(const std::string& text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool isScratchFolderName(const std::string& name)
{
    const std::size_t prefix = std::strlen(kPrefix);
    return name.size() == prefix + kFolderRandomLength && hasPrefix(name, kPrefix) &&
           allLettersOrDigits(name, prefix, kFolderRandomLength);
}

bool isOldScratchFileName(const std::string& name)
{
    const std::size_t prefix = std::strlen(kPrefix), suffix = std::strlen(kOldSuffix);
    return name.size() == prefix + kOldRandomLength + suffix && hasPrefix(name, kPrefix) &&
           name.compare(name.size() - suffix, suffix, kOldSuffix) == 0 &&
           allLettersOrDigits(name, prefix, kOldRandomLength);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the entry still is the file open on fd: in a folder others may
// write, a name can be given to another file at any moment.
bool entryIs(int folderFd, const std::string& name, const struct stat& opened)
{
    struct stat now {};
    return ::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, opened);
}

std::vector<std::string> entryNames(int folderFd)
{
    std::vector<std::string> names;
    const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// The files a save makes in a scratch folder: the workbook the library
// wrote and the library's scratch files (and what a user-space file system
// keeps of them while they are still open).
bool isSaveFileName(const std::string& name)
{
    return name == kScratchWorkbookName || hasPrefix(name, kLibraryScratchPrefix) ||
           hasPrefix(name, kUserSpaceHiddenPrefix);
}

// Removes those of them that are regular files of `owner`.
void removeSaveFiles(int scratchFd, uid_t owner)
{
    for (const std::string& name : entryNames(scratchFd)) {
        if (!isSaveFileName(name)) continue;
        struct stat info {};
        if (::fstatat(scratchFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == owner)
            ::unlinkat(scratchFd, name.c_str(), 0);
    }
}

bool isEmptyFolder(int fd)
{
    for (const std::string& name : entryNames(fd))
        if (name != "." && name != "..") return false;
    return true;
}

bool holdsOnlySaveFiles(int fd)
{
    for (const std::string& name : entryNames(fd))
        if (name != "." && name != ".." && !isSaveFileName(name)) return false;
    return true;
}

std::string linkTarget(const std::string& link)
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
    return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

// Every descriptor of the process into the folder open on folderFd
// (other than that one) is turned to the null device: a file the workbook
// library left open after a failure then no longer holds its space, and
// nothing it still writes at the end reaches another file.
void releaseDescriptorsInside(int folderFd)
{
    const std::string folder = linkTarget("/proc/self/fd/" + std::to_string(folderFd));
    if (folder.empty() || folder.front() != '/') return;
    const std::string inside = folder + "/";
    std::vector<int> held;
    for (const std::string& name : entryNames(FileDescriptor(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY |
                                                                                         O_CLOEXEC)).get())) {
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        const int fd = std::atoi(name.c_str());
        if (fd != folderFd && linkTarget("/proc/self/fd/" + name).compare(0, inside.size(), inside) == 0)
            held.push_back(fd);
    }
    if (held.empty()) return;
    const FileDescriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    for (const int fd : held)
        if (!null.isOpen() || ::dup3(null.get(), fd, O_CLOEXEC) < 0) ::close(fd);
}

void removeLeftoverFolder(int folderFd, const std::string& name, const struct timespec& now)
{
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return;
    if (now.tv_sec - info.st_mtim.tv_sec <= kLockingMoment) return;
    FileDescriptor folder(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (folder.get() < 0 || ::fstat(folder.get(), &opened) != 0 || !sameFile(opened, info)) return;
    // Held by a running save, or on a disk that cannot tell: left alone.
    if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return;
    removeSaveFiles(folder.get(), info.st_uid);
    if (entryIs(folderFd, name, opened)) ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
}

void removeLeftoverFile(int folderFd, const std::string& name)
{
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_mtime >= runStart) return;
    FileDescriptor file(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !sameFile(opened, info)) return;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    if (entryIs(folderFd, name, opened)) ::unlinkat(folderFd, name.c_str(), 0);
}

}  // namespace

std::string handlePath(int fd, const std::string& byName)
{
    const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
    struct stat throughProc {}, opened {};
    if (::stat(viaProc.c_str(), &throughProc) == 0 && ::fstat(fd, &opened) == 0 && sameFile(throughProc, opened))
        return viaProc;
    return byName;
}

ScratchFolder::ScratchFolder(int folderFd, const std::string& folderPath) : folderFd_(folderFd)
{
    const std::string pattern = handlePath(folderFd, folderPath) + "/" + kPrefix + "XXXXXX";
    const uid_t me = ::geteuid();
    struct stat info {};
    for (int attempt = 0; fd_ < 0; ++attempt) {
        std::vector<char> made(pattern.begin(), pattern.end());
        made.push_back('\0');
        if (!::mkdtemp(made.data())) {
            const int err = errno;
            if (err == ENOSPC || err == EDQUOT)
                throw SheetError(Cause::DiskFull, folderPath, "the disk of the folder \"" + folderPath + "\" is full");
            throw SheetError(Cause::FolderNotWritable, folderPath,
                             "cannot make a scratch folder in \"" + folderPath + "\": " + std::strerror(err));
        }
        name_ = std::filesystem::path(made.data()).filename().string();
        fd_ = ::openat(folderFd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0) {
            // The mode is given again and read back: where it took, the
            // folder must be the user's and private; where the file system
            // fixes modes, it is taken as made, but only while empty.
            // A folder whose mode its owner alone may set, and that is
            // another user's, is theirs whatever its mode.
            const bool refused = ::fchmod(fd_, 0700) != 0 && errno == EPERM;
            if (::fstat(fd_, &info) == 0) {
                keepsModes_ = (info.st_mode & 0777) == 0700;
                const bool ownerFits = info.st_uid == me || (!keepsModes_ && !refused);
                if (ownerFits && (keepsModes_ || isEmptyFolder(fd_))) break;
                // Not the folder made: another user gave its name to
                // something else in the moment between. Removed only if
                // it is an empty folder of the user's.
                if (info.st_uid == me && entryIs(folderFd, name_, info))
                    ::unlinkat(folderFd, name_.c_str(), AT_REMOVEDIR);
            }
            ::close(fd_);
            fd_ = -1;
        }
        if (attempt == 9)
            throw SheetError(Cause::FolderNotWritable, folderPath,
                             "the scratch folders made in \"" + folderPath +
                                 "\" were replaced before the save opened them");
    }
    // Where the disk has no locks the save goes on unlocked: a sweep that
    // cannot lock a folder leaves it alone.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    madeAt_ = info.st_mtim;
    path_ = handlePath(fd_, folderPath + "/" + name_);
}

ScratchFolder::~ScratchFolder()
{
    releaseDescriptorsInside(fd_);
    struct stat own {};
    const uid_t owner = ::fstat(fd_, &own) == 0 ? own.st_uid : ::geteuid();
    // A user-space file system may let go of a closed file a moment later.
    for (int attempt = 0; attempt < 50; ++attempt) {
        removeSaveFiles(fd_, owner);
        struct stat now {};
        if (::fstatat(folderFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != device_ ||
            now.st_ino != inode_)
            break;
        if (::unlinkat(folderFd_, name_.c_str(), AT_REMOVEDIR) == 0 || errno != ENOTEMPTY || !holdsOnlySaveFiles(fd_))
            break;
        ::usleep(20000);
    }
    ::close(fd_);   // and with it the lock
}

int ScratchFolder::createFile(const char* name) const
{
    return ::openat(fd_, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool keepsUnixModes(int folderFd, const std::string& folderPath)
{
    try {
        return ScratchFolder(folderFd, folderPath).keepsModes();
    } catch (const SheetError&) {
        return true;
    }
}

void removeLeftoverScratch(int folderFd, const struct timespec& now)
{
    for (const std::string& name : entryNames(folderFd)) {
        if (isScratchFolderName(name)) removeLeftoverFolder(folderFd, name, now);
        else if (isOldScratchFileName(name)) removeLeftoverFile(folderFd, name);
    }
}

}  // namespace kelvora::sheet
