#pragma once
// The folders an office saves into, made for real for a test: plain folders
// of a local disk with the modes a user or a group share gives them, USB
// sticks and data disks (exFAT, NTFS through FUSE, from small images on
// loop devices, as a disk is mounted), a share-like view that shows every
// entry as root's with mode 0777 (bindfs), a small tmpfs to fill, a
// read-only bind mount. And the two local users who save there: the user
// and a colleague, each a forked child that switches to its identity
// (setresuid); the test itself, as root, makes the folders and looks at
// the bytes. A folder that this machine cannot make tells why (no root,
// no /dev/fuse, a missing tool), for the test to skip by name.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvora::test {

namespace office {

namespace fs = std::filesystem;

// The user's private group is 4322: no other user has it. Both the user
// and the colleague belong to the share's group.
inline constexpr gid_t kShareGroup = 4340;

struct Identity {
    uid_t uid;
    gid_t gid;
    const char* name;
};
inline constexpr Identity kUser{4321, 4322, "the user"};
inline constexpr Identity kColleague{4331, 4332, "a colleague"};

// Runs `act` as `who` under the umask in a forked child and waits for it:
// its exit code, -1 when it did not end normally (or could not switch).
inline int runAs(const Identity& who, mode_t umask, const std::function<int()>& act)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {who.gid, kShareGroup};
        if (::setgroups(2, groups) != 0 || ::setresgid(who.gid, who.gid, who.gid) != 0 ||
            ::setresuid(who.uid, who.uid, who.uid) != 0)
            ::_exit(255);
        ::umask(umask);
        ::_exit(act());
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool succeeds(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

enum class Folder {
    LocalOwn,       // a folder of a local disk (ext4), 0755 of the user's
    GroupShare,     // 2775 root:share, not sticky
    Sticky,         // 1777 of root
    PrivateGroup,   // 0775 of the user's, group her private one, umask 002
    ExfatOwn,       // exFAT mounted for the user (uid, gid, umask=022)
    ExfatOpen,      // exFAT umask=0 (everything root's, 0777), used by another uid
    NtfsOwn,        // NTFS uid=user, umask=022
    NtfsOpen,       // NTFS uid=user, umask=000: the usual shared disk
    SharedView,     // bindfs -u 0 -p 0777 --chmod-ignore: a share mounted for everyone
    FullTmpfs,      // a small tmpfs of the user's, filled for the failure
    ReadOnly,       // a read-only bind mount of a folder of the user's
};

inline const char* nameOf(Folder f)
{
    switch (f) {
    case Folder::LocalOwn: return "LocalOwn";
    case Folder::GroupShare: return "GroupShare";
    case Folder::Sticky: return "Sticky";
    case Folder::PrivateGroup: return "PrivateGroup";
    case Folder::ExfatOwn: return "ExfatOwn";
    case Folder::ExfatOpen: return "ExfatOpen";
    case Folder::NtfsOwn: return "NtfsOwn";
    case Folder::NtfsOpen: return "NtfsOpen";
    case Folder::SharedView: return "SharedView";
    case Folder::FullTmpfs: return "FullTmpfs";
    case Folder::ReadOnly: return "ReadOnly";
    }
    return "";
}

inline const Folder kAllFolders[] = {Folder::LocalOwn,  Folder::GroupShare, Folder::Sticky,   Folder::PrivateGroup,
                                     Folder::ExfatOwn,  Folder::ExfatOpen,  Folder::NtfsOwn,  Folder::NtfsOpen,
                                     Folder::SharedView, Folder::FullTmpfs, Folder::ReadOnly};

// One folder of the kind at `at`, made in `work` (a folder root made that
// everyone may pass through), for the life of the object.
class OfficeFolder {
public:
    OfficeFolder(Folder kind, const fs::path& work) : kind(kind), at(work / "office"), work_(work)
    {
        fs::create_directories(at);
        if (::geteuid() != 0) {
            why = "mounts and a second user need root";
            return;
        }
        switch (kind) {
        case Folder::LocalOwn: own(at, 0755, kUser.gid); break;
        case Folder::GroupShare: own(at, 02775, kShareGroup, 0); break;
        case Folder::Sticky: own(at, 01777, 0, 0); break;
        case Folder::PrivateGroup: own(at, 0775, kUser.gid); break;
        case Folder::ExfatOwn: mountExfat("uid=4321,gid=4322,umask=022"); break;
        case Folder::ExfatOpen: mountExfat("umask=0"); break;
        case Folder::NtfsOwn: mountNtfs("uid=4321,gid=4322,umask=022"); break;
        case Folder::NtfsOpen: mountNtfs("uid=4321,gid=4322,umask=000"); break;
        case Folder::SharedView:
            if (!fuse()) break;
            if (!hasProgram("bindfs")) { why = "bindfs is missing"; break; }
            fs::create_directories(work / "under");
            mounted_ = succeeds("bindfs -u 0 -p 0777 --chmod-ignore " + quoted(work / "under") + " " + quoted(at));
            break;
        case Folder::FullTmpfs:
            mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m,mode=0755,uid=4321,gid=4322") == 0;
            break;
        case Folder::ReadOnly:
            // Prepared in `writable`, seen read-only at `at`.
            writable = work / "writable";
            fs::create_directories(writable);
            own(writable, 0755, kUser.gid);
            mounted_ = ::mount(writable.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                       ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            break;
        }
        if (!mounted_ && why.empty() && needsMount()) why = std::string("cannot mount ") + nameOf(kind);
    }
    ~OfficeFolder()
    {
        if (mounted_ && ::umount2(at.c_str(), 0) != 0) ::umount2(at.c_str(), MNT_DETACH);
        if (!loop_.empty()) succeeds("losetup -d " + loop_);
    }
    OfficeFolder(const OfficeFolder&) = delete;
    OfficeFolder& operator=(const OfficeFolder&) = delete;

    bool ready() const { return why.empty(); }

    // What the rows differ in.
    mode_t umask() const { return kind == Folder::PrivateGroup ? 002 : 022; }
    bool holdsLinks() const { return kind != Folder::ExfatOwn && kind != Folder::ExfatOpen; }
    bool readOnly() const { return kind == Folder::ReadOnly; }
    // The link rule follows the user's links here: the folder shows no one
    // but her may write it.
    bool followsUsersLinks() const
    {
        return kind == Folder::LocalOwn || kind == Folder::PrivateGroup || kind == Folder::NtfsOwn ||
               kind == Folder::FullTmpfs || kind == Folder::ReadOnly;
    }
    bool colleagueMayWrite() const
    {
        return kind == Folder::GroupShare || kind == Folder::Sticky || kind == Folder::ExfatOpen ||
               kind == Folder::NtfsOpen || kind == Folder::SharedView;
    }
    // Its file system counts a name in UTF-16 units.
    bool countsUtf16() const
    {
        return kind == Folder::ExfatOwn || kind == Folder::ExfatOpen || kind == Folder::NtfsOwn ||
               kind == Folder::NtfsOpen;
    }
    // The user's own files show as hers.
    bool showsTheUsersFiles() const { return kind != Folder::ExfatOpen && kind != Folder::SharedView; }

    // Fills the tmpfs to the last byte; free() gives the room back.
    void fill() const
    {
        std::ofstream filler(at / "filler", std::ios::binary);
        const std::string block(65536, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
    }
    void free() const
    {
        std::error_code ec;
        fs::remove(at / "filler", ec);
    }

    const Folder kind;
    const fs::path at;
    fs::path writable;   // of a read-only folder, where its content is made
    std::string why;

private:
    bool needsMount() const
    {
        return kind != Folder::LocalOwn && kind != Folder::GroupShare && kind != Folder::Sticky &&
               kind != Folder::PrivateGroup;
    }
    static bool hasProgram(const char* name)
    {
        for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
            if (::access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
        return false;
    }
    void own(const fs::path& folder, mode_t mode, gid_t group, uid_t owner = kUser.uid)
    {
        if (::chown(folder.c_str(), owner, group) != 0 || ::chmod(folder.c_str(), mode) != 0)
            why = "cannot give " + folder.string() + " its owner and mode";
    }
    bool fuse()
    {
        if (::access("/dev/fuse", R_OK | W_OK) == 0) return true;
        why = "no /dev/fuse on this machine";
        return false;
    }
    // An image on a loop device, as a disk is mounted (its driver then
    // mounts it as "fuseblk").
    bool loopImage(const std::string& format)
    {
        const fs::path image = work_ / "disk.img";
        if (!succeeds("truncate -s 32M " + quoted(image)) || !succeeds(format + " " + quoted(image))) return false;
        loop_ = output("losetup -f --show " + quoted(image));
        return !loop_.empty();
    }
    void mountExfat(const std::string& options)
    {
        if (!fuse()) return;
        if (!hasProgram("mount.exfat-fuse") || !hasProgram("mkfs.exfat") || !hasProgram("losetup")) {
            why = "exfat-fuse, exfatprogs or losetup is missing";
            return;
        }
        mounted_ = loopImage("mkfs.exfat") && succeeds("mount.exfat-fuse -o " + options + " " + loop_ + " " + quoted(at));
    }
    void mountNtfs(const std::string& options)
    {
        if (!fuse()) return;
        if (!hasProgram("ntfs-3g") || !hasProgram("mkfs.ntfs") || !hasProgram("losetup")) {
            why = "ntfs-3g or losetup is missing";
            return;
        }
        mounted_ = loopImage("mkfs.ntfs -F -Q") && succeeds("ntfs-3g -o " + options + " " + loop_ + " " + quoted(at));
    }

    const fs::path work_;
    bool mounted_ = false;
    std::string loop_;
};

// A folder the test may use, made with mkdtemp and open for every user to
// pass through.
inline fs::path newWorkFolder()
{
    std::string pattern = (fs::temp_directory_path() / "kelvora_office_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    ::chmod(pattern.c_str(), 0755);
    return pattern;
}

// The user's private file, in a folder only she may enter: what no save at
// another path may ever touch.
inline fs::path makePrivateFile(const fs::path& work)
{
    const fs::path folder = work / "private";
    fs::create_directories(folder);
    const fs::path file = folder / "secret.xlsx";
    { std::ofstream(file) << "private figures"; }
    ::chown(folder.c_str(), kUser.uid, kUser.gid);
    ::chmod(folder.c_str(), 0700);
    ::chown(file.c_str(), kUser.uid, kUser.gid);
    ::chmod(file.c_str(), 0600);
    return file;
}

}  // namespace office

}  // namespace kelvora::test
