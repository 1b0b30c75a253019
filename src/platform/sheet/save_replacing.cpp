// Putting a workbook in place of an old one without ever losing the old
// one, in a folder other users may write too.
//
// The workbook library writes the new file, and all its scratch data, in a
// private folder the save makes beside the target (so on the target's
// disk), in the folder the checks' walk of the path opened; the save then
// gives the finished file the old file's permission bits and owner, forces
// it to the disk and renames it over the target in one step, and forces the
// folder's new entry to the disk. Every step after the checks works through
// open folders and files, never through a name another user could give to
// something else. Whatever way the save ends, nothing of it stays open or
// on the disk but the new workbook.
#include "platform/sheet/workbook.h"

#include "platform/sheet/save_target.h"
#include "platform/sheet/scratch_folder.h"
#include "platform/sheet/file_descriptor.h"
#include "platform/sheet/sheet_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace kelvora::sheet {

namespace {

using Cause = SheetError::Cause;

std::string systemError(int err) { return std::strerror(err); }

// Whether the disk of the folder has (next to) no room left: after a
// failed write, that tells a full disk from other failures.
bool diskIsFull(int folderFd, int writeErrno)
{
    if (writeErrno == ENOSPC || writeErrno == EDQUOT) return true;
    struct statvfs info {};
    if (::fstatvfs(folderFd, &info) != 0) return false;
    const unsigned long long freeBytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return freeBytes < 1024ull * 1024ull;
}

SheetError writeFailure(int folderFd, int err, const std::string& path, const std::string& what)
{
    return SheetError(diskIsFull(folderFd, err) ? Cause::DiskFull : Cause::WriteFailed, path,
                      "could not write the workbook \"" + path + "\": " + what);
}

// Gives the new file the old one's permission bits, without set-user-id,
// set-group-id and sticky bits, and, where allowed, its owner and group.
// A file system that keeps no modes (or offers no way to set them) gives
// every file the same: there is nothing to keep.
void keepModeAndOwner(int fd, const struct stat& old, const std::string& path, bool keepsModes)
{
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // Only the superuser may give a file away; a group change is allowed
        // to the owner who is a member of it. Whatever is refused stays the
        // process's own, as for any new file.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) {
        const int err = errno;
        if (!keepsModes || err == ENOSYS || err == EOPNOTSUPP) return;
        throw SheetError(Cause::WriteFailed, path,
                         "cannot give the new workbook the old file's permissions: " + systemError(err));
    }
}

}  // namespace

void checkReplaceable(const std::string& path) { (void)checkedSaveTarget(path); }

void Workbook::saveReplacing(const std::string& path) const
{
    const SaveTarget target = checkedSaveTarget(path);
    const int folder = target.folderFd.get();
    struct stat old {};
    const bool replacing =
        ::fstatat(folder, target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);

    ScratchFolder scratch(folder, target.folder);
    removeLeftoverScratch(folder, scratch.madeAt());

    {
        // The new file is made here and the library writes it through the
        // process's handle of it, never by a name that could lead elsewhere.
        FileDescriptor file(scratch.createFile(kScratchWorkbookName));
        if (!file.isOpen()) {
            const int err = errno;
            throw writeFailure(folder, err, path, "cannot make the new file: " + systemError(err));
        }
        errno = 0;
        const std::string failure =
            writeXlsx(handlePath(file.get(), scratch.path() + "/" + kScratchWorkbookName), scratch.path());
        if (!failure.empty()) throw writeFailure(folder, errno, path, failure);
        try {
            correctMergeCounts(file.get());
        } catch (const std::system_error& e) {
            throw writeFailure(folder, e.code().value(), path, e.what());
        }
        if (replacing) keepModeAndOwner(file.get(), old, path, scratch.keepsModes());
        if (::fsync(file.get()) != 0) {
            const int err = errno;
            throw writeFailure(folder, err, path, "it could not be forced to the disk: " + systemError(err));
        }
    }
    if (::renameat(scratch.fd(), kScratchWorkbookName, folder, target.name.c_str()) != 0) {
        const int err = errno;
        throw SheetError(Cause::WriteFailed, path,
                         "could not put the workbook in place at \"" + path + "\": " + systemError(err));
    }
    // The new entry on the disk too, so that a power cut leaves the old
    // workbook or the new one. It is in place either way: a folder that
    // cannot be forced to the disk is no failure of the save.
    (void)::fsync(folder);
}

}  // namespace kelvora::sheet
