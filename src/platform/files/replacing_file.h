#pragma once
// The one way the program writes a file for the user (a workbook, a printed
// file), as office suites save: the new content goes into one temporary
// file made in the target's own folder, and is renamed over the target
// only once it is complete and on the disk. A failed save leaves the old
// file as it was and nothing of itself.
//
//     files::ReplacingFile out(path);         // checks, then makes the temporary file
//     write(out.fd(), ...);                    // or a library given out.handlePath()
//     if (failed) throw out.writeFailure(errno, "what went wrong");
//     out.commit();                            // forced to the disk, put in place
//
// Until commit() succeeds, destroying the object removes the temporary file
// and closes what a failed writer left open since the file was made: a
// stream on it, scratch files on its disk already removed.
//
// The path is walked from the root one folder at a time, each opened
// without following a link; every later step works through the folder the
// walk opened. A symbolic link, in the folder part or at the name, is
// followed only when it belongs to the user or root and stands in a folder
// that, as the file system shows it, no one but the user can write: owned
// by the user or root, no write bit for others, and no group write bit
// unless the group is the user's private one; or a sticky folder of the
// user's. A link in the folder part that this refuses stops the save; one
// at the name is replaced by the new file, as a rename replaces it.
//
// A new file gets what any new file in the folder gets (the mode the umask
// leaves, the group of a set-group-id folder). Over an old file it gets the
// old file's permission bits (without set-id and sticky bits) and, where
// the user may give them, its group and owner; a file system that refuses
// them keeps its own.
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvora::files {

// Why a file could not be saved, with the detail a message shows.
class SaveError : public std::runtime_error {
public:
    enum class Cause {
        NoFolder,           // detail: the folder
        FolderNotWritable,  // detail: the folder
        NotAFile,           // a folder, a device, a link to nothing or a loop; detail: the path
        LinkInPath,         // a link in the folder part refused by the link rule; detail: the link
        NameTooLong,        // longer than its folder's file system holds; detail: the path
        PathTooLong,        // detail: the path
        FileReadOnly,       // the old file may not be replaced; detail: the path
        DiskFull,           // detail: the path, or the folder whose disk filled
        WriteFailed,        // detail: the path
    };
    SaveError(Cause cause, std::string detail, const std::string& description)
        : std::runtime_error(description), cause_(cause), detail_(std::move(detail)) {}
    Cause cause() const { return cause_; }
    const std::string& detail() const { return detail_; }

private:
    Cause cause_;
    std::string detail_;
};

// Throws SaveError unless a file can be saved at the path: every folder is
// reached through no link but one the link rule follows, the last one can
// be written, the name is one its file system holds (counted in UTF-16
// units on FAT, exFAT, NTFS and Windows shares, in bytes elsewhere), and
// what is there already is a writable regular file or a link the rule
// replaces. Makes and changes nothing.
void checkSavable(const std::string& path);

class ReplacingFile {
public:
    // Checks as checkSavable does, removes what killed saves left in the
    // folder (the user's own temporary files that no running save holds),
    // and makes the temporary file there. Throws SaveError.
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The temporary file, open for reading and writing at offset 0.
    int fd() const { return fd_; }
    // A path that names the temporary file whatever becomes of its name
    // (the process's handle of it), for a writer that wants a path.
    std::string handlePath() const;
    // The target as given, and the folder the file is renamed into.
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    // A path that names that folder as the walk opened it, for a writer's
    // own scratch files there (each to be made O_EXCL and removed at once).
    std::string folderHandlePath() const;

    // The failure of a write (err is its errno, 0 when unknown): DiskFull
    // when the target's disk has no room left, WriteFailed otherwise. A
    // writer's scratch files belong in folderHandlePath(), on that disk.
    SaveError writeFailure(int err, const std::string& what) const;

    // Gives the file the old one's bits and owner, forces it to the disk,
    // renames it over the target and forces the folder. Throws SaveError;
    // the old file is then as it was.
    void commit();

private:
    std::string path_;
    std::string folder_;
    std::string name_;
    std::string tempName_;
    int folderFd_ = -1;
    int fd_ = -1;
    std::vector<int> openBefore_;
    bool committed_ = false;
};

}  // namespace kelvora::files
