// Putting a workbook in place of an old one without ever losing the old
// one: the new file is written next to it and renamed over it only once
// complete (a rename within one folder replaces the target in one step).
// The new file takes the old one's permission bits (and its owner, where
// the process may set it); a path that is a symbolic link is written
// through to the file it names, so the link stays a link.
#include "platform/sheet/workbook.h"

#include "platform/sheet/sheet_error.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kelvora::sheet {

namespace fs = std::filesystem;

namespace {

using Cause = SheetError::Cause;

// Scratch files are named this prefix, a few random characters and
// kScratchSuffix: short whatever the target's name, and recognisable as
// ours when a crash leaves one behind.
constexpr const char* kScratchPrefix = ".kelvora-save-";
constexpr const char* kScratchSuffix = ".tmp";
constexpr int kScratchRandomLength = 8;

// A scratch file last written before this moment belongs to no save that is
// still running in this program, nor to one of another copy started later:
// a save keeps writing its scratch file until it renames it. Two minutes
// before the program started, so that a coarse file clock or a file
// server's clock a little behind never makes a live one look old.
const fs::file_time_type runStart = fs::file_time_type::clock::now() - std::chrono::minutes(2);

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string systemError(int err) { return std::strerror(err); }

bool isScratchName(const std::string& name) {
    const std::size_t prefix = std::strlen(kScratchPrefix), suffix = std::strlen(kScratchSuffix);
    return name.size() == prefix + kScratchRandomLength + suffix && name.compare(0, prefix, kScratchPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kScratchSuffix) == 0;
}

// The file a path finally names: symbolic links followed, each relative
// one from the folder it lies in. A dangling link gives the path the link
// points to, where the new file is then created.
fs::path resolvedTarget(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
        fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    throw SheetError(Cause::NotAFile, path.string(),
                     "\"" + path.string() + "\" is a loop of symbolic links, not a file that can be replaced");
}

// Removes scratch files a crashed save left in the folder.
void removeStaleScratchFiles(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isScratchName(it->path().filename().string())) continue;
        std::error_code statEc;
        if (!it->is_regular_file(statEc) || statEc) continue;
        const fs::file_time_type written = it->last_write_time(statEc);
        if (!statEc && written < runStart) fs::remove(it->path(), statEc);
    }
}

// Reserves a new, unique file name in the folder (created empty with the
// usual permissions, which a new workbook keeps).
fs::path reserveScratchFile(const fs::path& folder) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = kScratchPrefix;
        for (int i = 0; i < kScratchRandomLength; ++i) name += Letters[rd() % (sizeof Letters - 1)];
        name += kScratchSuffix;
        fs::path candidate = folder / name;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno == ENOSPC || errno == EDQUOT)
            throw SheetError(Cause::DiskFull, folder.string(),
                             "the disk of the folder \"" + folder.string() + "\" is full");
        if (errno != EEXIST)
            throw SheetError(Cause::FolderNotWritable, folder.string(),
                             "cannot write in the folder \"" + folder.string() + "\": " + systemError(errno));
    }
    throw SheetError(Cause::FolderNotWritable, folder.string(),
                     "cannot find a free scratch file name in the folder \"" + folder.string() + "\"");
}

// Whether the file system of the folder has (next to) no room left: after
// a failed write, that tells a full disk from other failures.
bool diskIsFull(const fs::path& folder, int writeErrno) {
    if (writeErrno == ENOSPC || writeErrno == EDQUOT) return true;
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return false;
    const unsigned long long freeBytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return freeBytes < 1024ull * 1024ull;
}

// Gives the new file the old one's permission bits and, where allowed, its
// owner and group.
void keepModeAndOwner(const fs::path& scratch, const struct stat& old) {
    if (::chmod(scratch.c_str(), old.st_mode & 07777) != 0) {
        int err = errno;
        throw SheetError(Cause::WriteFailed, scratch.string(),
                         "cannot give the new workbook the old file's permissions: " + systemError(err));
    }
    struct stat now {};
    if (::stat(scratch.c_str(), &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // Only the superuser may give a file away; a group change is allowed
        // to the owner who is a member of it. Whatever is refused stays the
        // process's own, as for any new file.
        if (::chown(scratch.c_str(), old.st_uid, old.st_gid) != 0)
            (void)::chown(scratch.c_str(), static_cast<uid_t>(-1), old.st_gid);
        // Changing the owner clears set-id bits: set the mode again.
        (void)::chmod(scratch.c_str(), old.st_mode & 07777);
    }
}

}  // namespace

void checkReplaceable(const std::string& path) {
    if (path.empty()) throw SheetError("no path was given for the workbook");
    fs::path target = resolvedTarget(fs::path(path));
    fs::path folder = folderOf(target);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw SheetError(Cause::NoFolder, folder.string(), "the folder \"" + folder.string() + "\" does not exist");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw SheetError(Cause::FolderNotWritable, folder.string(),
                         "the folder \"" + folder.string() + "\" cannot be written: " + systemError(errno));
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st))
            throw SheetError(Cause::NotAFile, path, "\"" + path + "\" is not a file that can be replaced");
        if (::access(target.c_str(), W_OK) != 0)
            throw SheetError(Cause::FileReadOnly, path,
                             "the file \"" + path + "\" cannot be replaced: " + systemError(errno));
        // Root may write anything; a file marked read-only is still kept.
        struct stat info {};
        if (::stat(target.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            throw SheetError(Cause::FileReadOnly, path,
                             "the file \"" + path + "\" is read-only and cannot be replaced");
    }
}

void Workbook::saveReplacing(const std::string& path) const {
    checkReplaceable(path);
    const fs::path target = resolvedTarget(fs::path(path));
    const fs::path folder = folderOf(target);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;

    removeStaleScratchFiles(folder);
    fs::path scratch = reserveScratchFile(folder);
    auto discard = [&] {
        std::error_code ec;
        fs::remove(scratch, ec);
    };
    errno = 0;
    std::string failure = writeXlsx(scratch.string());
    if (!failure.empty()) {
        const bool full = diskIsFull(folder, errno);
        discard();
        throw SheetError(full ? Cause::DiskFull : Cause::WriteFailed, path,
                         "could not write the workbook \"" + path + "\": " + failure);
    }
    try {
        if (replacing) keepModeAndOwner(scratch, old);
    } catch (...) {
        discard();
        throw;
    }
    if (std::rename(scratch.c_str(), target.c_str()) != 0) {
        int err = errno;
        discard();
        throw SheetError(Cause::WriteFailed, path,
                         "could not put the workbook in place at \"" + path + "\": " + systemError(err));
    }
}

}  // namespace kelvora::sheet
