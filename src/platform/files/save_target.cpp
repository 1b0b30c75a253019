/*
 * Resolves a save path to the folder and name a new file would be renamed into, opening one path
 * component at a time relative to the folder opened before it. PathWalk keeps a queue of names
 * still to walk and splices the text of each followed symbolic link into it, restarting at the
 * root for absolute targets. checkedSaveTarget makes the path absolute and bounds its length, runs
 * the walk, then checks the final folder and any existing entry at the name. Every refusal is a
 * thrown SaveError carrying a cause and a message.
 */
#include "platform/files/save_target.h"

#include "platform/files/link_rule.h"
#include "platform/files/name_length.h"
#include "platform/files/replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvora::files {

namespace fs = std::filesystem;

namespace {

using Cause = SaveError::Cause;

std::string systemError(int err) { return std::strerror(err); }

// At most this many links are followed in one path, as the system does.
constexpr int kMaxLinks = 40;

std::string joined(const std::string& folder, const std::string& name)
{
    // The root already ends in a slash, so joined("/", "a") gives "/a" rather than "//a".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder)
{
    const std::size_t slash = folder.find_last_of('/');
    // A slash at index 0 or no slash at all yields the root: the parent of "/a" and of "/" is "/",
    // while "/a/b" gives "/a".
    return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

std::deque<std::string> componentsOf(const std::string& path)
{
    std::deque<std::string> names;
    // relative_path drops the root, trailing slashes give empty steps and "." is skipped, so
    // "/a/./b/" gives a, b; ".." is kept for the walk to resolve.
    for (const fs::path& step : fs::path(path).relative_path())
        if (!step.empty() && step != ".") names.push_back(step.string());
    return names;
}

std::string linkText(int folderFd, const std::string& name)
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlinkat(folderFd, name.c_str(), buffer.data(), buffer.size());
    // A failed read and a text that fills the whole buffer both give an empty string, which
    // follow() and leadsNowhere treat as a link leading nowhere.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// A folder of the walk, opened to be read where the user may, so that a
// share mounted on demand is mounted; only to be passed through otherwise.
int openFolder(int parentFd, const std::string& name)
{
    int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // An O_PATH descriptor only serves as the base of further *at calls, which is enough to pass
    // through a folder the user may search but not read.
    if (fd < 0 && errno == EACCES) fd = ::openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

// Walks the absolute path as a queue of names with one open folder at a time; folderPath_ tracks
// its text for messages and for the result.
class PathWalk {
public:
    explicit PathWalk(const std::string& path) : path_(path) {}

    SaveTarget run()
    {
        std::deque<std::string> names = componentsOf(path_);
        restartAtRoot();
        // A path such as "/" or "/." leaves no names and so names no file.
        if (names.empty()) throw notAFile();
        while (true) {
            const std::string name = names.front();
            names.pop_front();
            if (name == "..") {
                // ".." is opened through the system, so it leads from the folder actually reached,
                // while the shown path drops its last component; a path ending in ".." names a
                // folder.
                open(FileDescriptor(openFolder(folder_.get(), "..")), parentOf(folderPath_), name);
                if (names.empty()) throw notAFile();
                continue;
            }
            if (names.empty()) {
                // Only the last name is the file, and its length is checked against the folder it
                // goes into before anything looks it up.
                const NameLength length = nameLength(folder_.get(), name);
                if (!length.fits())
                    throw SaveError(Cause::NameTooLong, path_,
                                    "the name \"" + name + "\" has " + std::to_string(length.length) + " " +
                                        length.unit + "; its folder takes " + std::to_string(length.limit));
                struct stat info {};
                // A missing entry is a new file, unless a last link was followed to reach it: then
                // that link leads nowhere.
                if (::fstatat(folder_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (followedLastLink_ && (errno == ENOENT || errno == ENOTDIR)) throw leadsNowhere(lastLinkTarget_);
                    return SaveTarget{folderPath_, name, std::move(folder_)};   // a new file
                }
                if (!S_ISLNK(info.st_mode)) return SaveTarget{folderPath_, name, std::move(folder_)};
                const std::string target = linkText(folder_.get(), name);
                // Only links that linkIsFollowed accepts for this folder are followed; any other
                // link stays as the entry to be replaced.
                if (!isTheUsersLink(info)) {
                    // Replaced by the new file, unless it leads nowhere.
                    struct stat pointed {};
                    if (::fstatat(folder_.get(), name.c_str(), &pointed, 0) != 0 && (errno == ENOENT || errno == ENOTDIR))
                        throw leadsNowhere(target);
                    return SaveTarget{folderPath_, name, std::move(folder_)};
                }
                // The target's names take the place of the last name, so the next rounds walk them
                // and the final entry is looked at again.
                follow(target, names, true);
                continue;
            }
            // Names before the last must be folders; O_NOFOLLOW makes the open fail on a link,
            // which is why a failure is examined next.
            FileDescriptor next(openFolder(folder_.get(), name));
            if (next.isOpen()) {
                open(std::move(next), joined(folderPath_, name), name);
                continue;
            }
            // errno is kept before fstatat can overwrite it, so the reported error is the open's.
            const int err = errno;
            struct stat info {};
            if (::fstatat(folder_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
                // A link in the middle of the path is followed only when the rule accepts it;
                // otherwise the save is refused.
                if (!isTheUsersLink(info))
                    throw SaveError(Cause::LinkInPath, joined(folderPath_, name),
                                     "\"" + joined(folderPath_, name) + "\" in the path \"" + path_ +
                                         "\" is a symbolic link in a folder other users may write");
                follow(linkText(folder_.get(), name), names, false);
                continue;
            }
            throw folderFailure(err, joined(folderPath_, name));
        }
    }

private:
    void restartAtRoot()
    {
        // Each restart opens a fresh root descriptor in place of the current folder, and the path
        // text resets to match.
        folder_ = FileDescriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folderPath_ = "/";
        if (!folder_.isOpen()) throw folderFailure(errno, "/");
    }

    void open(FileDescriptor next, const std::string& nextPath, const std::string& name)
    {
        // errno still holds the open's failure, since nothing runs between that open and this
        // check.
        if (!next.isOpen()) throw folderFailure(errno, joined(folderPath_, name));
        folder_ = std::move(next);
        folderPath_ = nextPath;
    }

    // Goes on at what the link names, from the folder it lies in.
    void follow(const std::string& target, std::deque<std::string>& names, bool isLast)
    {
        // The count covers every link of the walk, middle and last alike, so a loop ends with
        // ELOOP after 40 links.
        if (++links_ > kMaxLinks) throw folderFailure(ELOOP, path_);
        if (target.empty()) throw leadsNowhere(target);
        std::deque<std::string> steps = componentsOf(target);
        // A last link whose target has no names, such as "/" or ".", names a folder.
        if (isLast && steps.empty()) throw notAFile();
        // A relative target resolves from the folder holding the link, which folder_ still is; an
        // absolute one starts over at the root.
        if (target.front() == '/') restartAtRoot();
        names.insert(names.begin(), steps.begin(), steps.end());
        // Once a last link was followed, any later missing step is blamed on that link's target.
        followedLastLink_ = followedLastLink_ || isLast;
        lastLinkTarget_ = target;
    }

    bool isTheUsersLink(const struct stat& link) const
    {
        struct stat folder {};
        // A folder that cannot be looked at makes the link count as not followed.
        return ::fstat(folder_.get(), &folder) == 0 && linkIsFollowed(link, folder);
    }
    SaveError folderFailure(int err, const std::string& folder) const
    {
        // ENOENT and ENOTDIR mean the path ran out; after a followed last link that is reported as
        // the link leading nowhere.
        if (followedLastLink_ && (err == ENOENT || err == ENOTDIR)) return leadsNowhere(lastLinkTarget_);
        if (err == ENOENT || err == ENOTDIR)
            return SaveError(Cause::NoFolder, folder, "the folder \"" + folder + "\" does not exist");
        if (err == ENAMETOOLONG)
            return SaveError(Cause::PathTooLong, path_, "the path \"" + path_ + "\" is longer than the system takes");
        if (err == ELOOP)
            return SaveError(Cause::NotAFile, path_,
                              "\"" + path_ + "\" is a loop of symbolic links, not a file that can be replaced");
        return SaveError(Cause::FolderNotWritable, folder,
                          "cannot open the folder \"" + folder + "\": " + systemError(err));
    }

    SaveError leadsNowhere(const std::string& missing) const
    {
        return SaveError(Cause::NotAFile, path_,
                          "\"" + path_ + "\" is a symbolic link to \"" + missing +
                              "\", which does not exist: not a file that can be replaced");
    }

    SaveError notAFile() const
    {
        return SaveError(Cause::NotAFile, path_, "\"" + path_ + "\" is not a file that can be replaced");
    }

    const std::string path_;
    FileDescriptor folder_;
    std::string folderPath_;
    int links_ = 0;
    bool followedLastLink_ = false;
    std::string lastLinkTarget_;
};

}  // namespace

SaveTarget checkedSaveTarget(const std::string& path)
{
    if (path.empty()) throw SaveError(Cause::NotAFile, path, "no path was given");
    std::error_code ec;
    // On failure the error_code overload of absolute returns an empty path, which the walk then
    // rejects as naming no file.
    const std::string absolute = fs::path(path).is_absolute() ? path : fs::absolute(path, ec).string();
    // The system's limit counts the terminating null.
    if (absolute.size() + 1 > PATH_MAX)
        throw SaveError(Cause::PathTooLong, path,
                         "the path \"" + path + "\" is longer than the " + std::to_string(PATH_MAX) +
                             " bytes the system takes");
    // The walk throws for any path it cannot resolve, so the result holds the folder it ended in,
    // still open.
    SaveTarget result = PathWalk(absolute).run();
    const int folderFd = result.folderFd.get();

    struct stat folder {};
    // The folder is checked through the very descriptor the save will use, not by its name again.
    if (::fstat(folderFd, &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw SaveError(Cause::NoFolder, result.folder, "the folder \"" + result.folder + "\" does not exist");
    // Creating and renaming an entry need both write and search rights on the folder.
    if (::faccessat(folderFd, ".", W_OK | X_OK, 0) != 0)
        throw SaveError(Cause::FolderNotWritable, result.folder,
                         "the folder \"" + result.folder + "\" cannot be written: " + systemError(errno));

    struct stat old {};
    // No entry means a new file, so the checks of an existing one do not apply.
    if (::fstatat(folderFd, result.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return result;   // a new file
    // In a sticky folder only an entry's owner, the folder's owner and root
    // may replace the entry.
    const uid_t me = ::geteuid();
    // For example, in a sticky folder owned by root, user 1000 cannot replace a file of user 1001.
    if ((folder.st_mode & S_ISVTX) && me != 0 && old.st_uid != me && folder.st_uid != me)
        throw SaveError(Cause::FileReadOnly, path,
                         "\"" + path + "\" belongs to another user in a folder where only its owner may replace it");
    if (S_ISLNK(old.st_mode)) return result;   // a link the rule does not follow, replaced
    // Folders, devices, pipes and sockets at the name are refused.
    if (!S_ISREG(old.st_mode))
        throw SaveError(Cause::NotAFile, path, "\"" + path + "\" is not a file that can be replaced");
    if (::faccessat(folderFd, result.name.c_str(), W_OK, 0) != 0)
        throw SaveError(Cause::FileReadOnly, path,
                         "the file \"" + path + "\" cannot be replaced: " + systemError(errno));
    // Root may write anything; a file marked read-only is still kept.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw SaveError(Cause::FileReadOnly, path, "the file \"" + path + "\" is read-only and cannot be replaced");
    return result;
}

}  // namespace kelvora::files
