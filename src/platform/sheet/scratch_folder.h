#pragma once
// The private folder a save writes in, made beside the target so that all
// its scratch data stays on the target's disk, and the sweep of the folders
// that crashed saves left behind.
//
// The folder is made with mode 0700 and held open and locked (flock) for
// the whole save; every later step reaches it through that open folder,
// never by its name, so another user who renames it or puts a link in its
// place changes nothing of the save. Where the file system keeps no Unix
// modes (FAT, exFAT, NTFS, a Windows share: the mount fixes them), no mode
// can protect it: it is taken as made, provided it is empty. A leftover is
// one of the program's own, by its name and owner, that no running save
// holds.
#include <string>
#include <sys/stat.h>

namespace kelvora::sheet {

class ScratchFolder {
public:
    // Makes the folder in the folder open on folderFd (folderPath names
    // that folder in messages). Throws SheetError when it cannot.
    ScratchFolder(int folderFd, const std::string& folderPath);
    // Closes whatever the process still holds open inside the folder (the
    // workbook library's scratch files after a failure included), removes
    // what the save left in it, and the folder.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    int fd() const { return fd_; }
    // A path that names this very folder whatever becomes of its name (the
    // process's handle of it under /proc), for the workbook library.
    const std::string& path() const { return path_; }
    // When the folder was made, by the clock of the disk it is on.
    const struct timespec& madeAt() const { return madeAt_; }
    // Whether its file system keeps the modes given to it.
    bool keepsModes() const { return keepsModes_; }

    // Creates a new file of this name in it, for reading and writing,
    // never through a link or over an existing entry, with the mode any
    // new file gets under the umask; -1 with errno set when it cannot.
    int createFile(const char* name) const;

private:
    int folderFd_;
    int fd_ = -1;
    std::string name_;
    std::string path_;
    struct timespec madeAt_ {};
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool keepsModes_ = true;
};

// Whether the file system of the folder open on folderPath keeps the Unix
// modes given to a folder, tried on a scratch folder made there and
// removed at once; where none can be made there, it is taken to keep them.
bool keepsUnixModes(int folderFd, const std::string& folderPath);

// A path that names the file open on fd through the process's own handle
// of it, when the system offers one; byName otherwise.
std::string handlePath(int fd, const std::string& byName);

// The name the workbook library writes the new workbook under inside the
// scratch folder.
inline constexpr const char* kScratchWorkbookName = "workbook.xlsx";

// Removes from the folder open on folderFd what crashed saves left in it:
// the program's scratch folders (and the scratch files of its earlier
// versions) that belong to the user, that no save holds, and, for a
// folder, that were made over a minute before `now` (the moment a save
// has not locked its folder yet). Everything else is left alone: another
// user's entries, links, anything not named as the program names them.
void removeLeftoverScratch(int folderFd, const struct timespec& now);

}  // namespace kelvora::sheet
