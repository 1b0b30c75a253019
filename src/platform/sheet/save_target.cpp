#include "platform/sheet/save_target.h"

#include "platform/sheet/sheet_error.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::sheet {

namespace fs = std::filesystem;

namespace {

using Cause = SheetError::Cause;

std::string systemError(int err) { return std::strerror(err); }

std::string folderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

bool isTrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// The longest name and path the folder takes, asked of the folder itself (a
// file server's limits may be below the system's): a name the folder
// refuses would fail only once the whole export had run.
void checkNameLengths(const std::string& path)
{
    const std::string folder = folderOf(path);
    errno = 0;
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax < 0 && errno != 0) {
        const int err = errno;
        if (err == ENAMETOOLONG)
            throw SheetError(Cause::PathTooLong, path, "the path \"" + path + "\" is longer than the system takes");
        if (err == ENOENT || err == ENOTDIR)
            throw SheetError(Cause::NoFolder, folder, "the folder \"" + folder + "\" does not exist");
        nameMax = NAME_MAX;   // a folder that cannot be searched is refused below
    }
    const std::string name = nameOf(path);
    if (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax))
        throw SheetError(Cause::NameTooLong, path,
                         "the name \"" + name + "\" has " + std::to_string(name.size()) + " bytes; its folder takes " +
                             std::to_string(nameMax));
    errno = 0;
    long pathMax = ::pathconf(folder.c_str(), _PC_PATH_MAX);
    if (pathMax <= 0) pathMax = PATH_MAX;
    std::error_code ec;
    const std::string absolute = fs::absolute(path, ec).string();
    // The system's limit counts the terminating null.
    if ((ec ? path : absolute).size() + 1 > static_cast<std::size_t>(pathMax))
        throw SheetError(Cause::PathTooLong, path,
                         "the path \"" + path + "\" is longer than the " + std::to_string(pathMax) +
                             " bytes the system takes");
}

// Whether only the user (or root) could have put this link where it is:
// its owner is one of them, and so is its folder's, which no one else may
// write or which is sticky (where only a link's owner, the folder's owner
// and root may replace a link).
bool linkIsTheUsers(const struct stat& link, const std::string& folder)
{
    if (!isTrustedOwner(link.st_uid)) return false;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !isTrustedOwner(info.st_uid)) return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    return (info.st_mode & S_ISVTX) != 0;
}

SheetError leadsNowhere(const std::string& path, const std::string& missing)
{
    return SheetError(Cause::NotAFile, path,
                      "\"" + path + "\" is a symbolic link to \"" + missing +
                          "\", which does not exist: not a file that can be replaced");
}

// The file the path finally names: the user's own links followed, each
// relative one from the folder it lies in; the first link of anyone else
// is where the new file goes, in place of that link.
std::string resolvedTarget(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (hops > 0 && (errno == ENOENT || errno == ENOTDIR)) throw leadsNowhere(path, current);
            return current;   // a new file, or a folder that the checks refuse
        }
        if (!S_ISLNK(info.st_mode)) return current;
        const std::string folder = folderOf(current);
        if (!linkIsTheUsers(info, folder)) {
            struct stat pointed {};
            if (::stat(current.c_str(), &pointed) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
                std::error_code ec;
                throw leadsNowhere(path, fs::read_symlink(current, ec).string());
            }
            return current;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        current = next.is_absolute() ? next.string() : (fs::path(folder) / next).string();
    }
    throw SheetError(Cause::NotAFile, path,
                     "\"" + path + "\" is a loop of symbolic links, not a file that can be replaced");
}

}  // namespace

SaveTarget checkedSaveTarget(const std::string& path)
{
    if (path.empty()) throw SheetError("no path was given for the workbook");
    checkNameLengths(path);
    const std::string target = resolvedTarget(path);
    SaveTarget result{folderOf(target), nameOf(target)};
    if (result.name.empty() || result.name == "." || result.name == "..")
        throw SheetError(Cause::NotAFile, path, "\"" + path + "\" is not a file that can be replaced");

    struct stat folder {};
    if (::stat(result.folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw SheetError(Cause::NoFolder, result.folder, "the folder \"" + result.folder + "\" does not exist");
    if (::access(result.folder.c_str(), W_OK | X_OK) != 0)
        throw SheetError(Cause::FolderNotWritable, result.folder,
                         "the folder \"" + result.folder + "\" cannot be written: " + systemError(errno));

    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0) return result;   // a new file
    // In a sticky folder only an entry's owner, the folder's owner and root
    // may replace the entry.
    const uid_t me = ::geteuid();
    if ((folder.st_mode & S_ISVTX) && me != 0 && old.st_uid != me && folder.st_uid != me)
        throw SheetError(Cause::FileReadOnly, path,
                         "\"" + path + "\" belongs to another user in a folder where only its owner may replace it");
    if (S_ISLNK(old.st_mode)) return result;   // someone else's link, replaced
    if (!S_ISREG(old.st_mode))
        throw SheetError(Cause::NotAFile, path, "\"" + path + "\" is not a file that can be replaced");
    if (::access(target.c_str(), W_OK) != 0)
        throw SheetError(Cause::FileReadOnly, path,
                         "the file \"" + path + "\" cannot be replaced: " + systemError(errno));
    // Root may write anything; a file marked read-only is still kept.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw SheetError(Cause::FileReadOnly, path, "the file \"" + path + "\" is read-only and cannot be replaced");
    return result;
}

}  // namespace kelvora::sheet
