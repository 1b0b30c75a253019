// The save routine on every folder an office saves into, as the user and
// a colleague: one row per folder (tests/support/office_folders.h), one
// section per column, each asserting what the save told the user and the
// bytes on the disk afterwards.
#include "platform/files/replacing_file.h"
#include "support/office_folders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

namespace kelvora::files {
namespace {

namespace fs = std::filesystem;
using namespace kelvora::test::office;
using Cause = SaveError::Cause;

// A save's result as one int: kSaved, or 10 plus the cause's place in SaveError::Cause, which
// keeps every failure apart from kSaved.
constexpr int kSaved = 0;
int code(Cause cause) { return 10 + static_cast<int>(cause); }

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string fileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// lstat does not follow a link, so a link reports itself; a failing call adds a non-fatal failure
// and returns a zeroed stat.
struct stat lstatOf(const fs::path& p)
{
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info;
}

// save returns this instead of its result when a descriptor is still open in the folder.
constexpr int kLeftOpen = 99;

// Whether the process still holds anything open in the folder.
bool holdsAnythingIn(const fs::path& folder)
{
    // Each entry of /proc/self/fd is a link to what that descriptor holds open; the folder is
    // matched with a trailing slash so that a sibling whose name begins the same way does not
    // count.
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(e.path(), ec).string().rfind(folder.string() + "/", 0) == 0 && !ec) return true;
    }
    return false;
}

// Writes `content` at the path through the save routine: kSaved, or
// code(cause) of the failure; kLeftOpen when it left anything open there.
int save(const fs::path& path, const std::string& content)
{
    // The try block sits in a lambda so that the ReplacingFile is destroyed, after a commit or a
    // failure, before the check for open descriptors runs.
    const int result = [&] {
        try {
            ReplacingFile file(path.string());
            for (std::size_t at = 0; at < content.size();) {
                // write may take fewer bytes than asked, so the loop carries on from where it
                // stopped; a refused write becomes a SaveError through writeFailure with the
                // errno.
                const ssize_t n = ::write(file.fd(), content.data() + at, content.size() - at);
                if (n <= 0) throw file.writeFailure(errno, "write");
                at += static_cast<std::size_t>(n);
            }
            // Only a commit counts as saved; a failure before it leaves the old file as it was,
            // which the retry section checks.
            file.commit();
            return kSaved;
        } catch (const SaveError& e) {
            // Only SaveError is turned into a code; any other exception passes out of save.
            return code(e.cause());
        }
    }();
    // A descriptor left open in the folder outweighs the result, whether the save succeeded or
    // failed.
    return holdsAnythingIn(path.parent_path()) ? kLeftOpen : result;
}

class OfficeFolders : public ::testing::TestWithParam<Folder> {
protected:
    void SetUp() override
    {
        // Each row gets a fresh work folder; an empty path means none could be made.
        work = newWorkFolder();
        ASSERT_FALSE(work.empty());
        folder = std::make_unique<OfficeFolder>(GetParam(), work);
        // A folder this machine cannot set up is skipped, not failed, with the reason OfficeFolder
        // gives.
        if (!folder->ready()) GTEST_SKIP() << nameOf(GetParam()) << ": " << folder->why;
        secret = makePrivateFile(work);
        at = folder->at;
        // Where the test makes what stands in the folder before a save.
        prepared = folder->readOnly() ? folder->writable : at;
    }
    // folder is released before the work folder is removed; errors from the removal are ignored.
    void TearDown() override
    {
        folder.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // With a nonzero limit, SIGXFSZ is ignored so that a write past RLIMIT_FSIZE fails with an
    // error the save can report, instead of ending the process.
    int userSaves(const fs::path& path, const std::string& content, rlim_t sizeLimit = 0) const
    {
        return runAs(kUser, folder->umask(), [&] {
            if (sizeLimit) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{sizeLimit, sizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            return save(path, content);
        });
    }
    // Makes a file as the user would (umask, then the mode asked).
    void userMakes(const fs::path& path, const std::string& content, mode_t mode = 0) const
    {
        // std::ofstream makes the file under the folder's umask; chmod runs only when a mode is
        // asked for, and the result is 0 when the file exists afterwards.
        ASSERT_EQ(runAs(kUser, folder->umask(), [&] {
                      std::ofstream(path) << content;
                      if (mode) (void)::chmod(path.c_str(), mode);
                      return fs::exists(path) ? 0 : 1;
                  }),
                  0)
            << path;
    }
    int linkAs(const Identity& who, const fs::path& target, const fs::path& link) const
    {
        // The link is made as who, with umask 022; the errno of a refused symlink is returned, so
        // 0 means the link was planted.
        return runAs(who, 022, [&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : errno; });
    }
    void expectSecretUntouched() const
    {
        // The private file must keep its text, mode 0600 and owner, whatever a save through a link
        // did.
        EXPECT_EQ(fileText(secret), "private figures");
        EXPECT_EQ(lstatOf(secret).st_mode & 07777, 0600u);
        EXPECT_EQ(lstatOf(secret).st_uid, kUser.uid);
    }
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(at)) names.insert(e.path().filename().string());
        return names;
    }
    std::vector<std::string> hiddenEntries() const
    {
        std::vector<std::string> found;
        // The save's temporary files are looked for among the hidden names; directory_iterator
        // gives no empty name, so front() always has a character.
        for (const std::string& name : entries())
            if (name.front() == '.') found.push_back(name);
        return found;
    }

    // at is where saves go; prepared is where the test makes files beforehand, which is the
    // writable path of a read-only folder; secret is the user's private file.
    fs::path work, at, prepared, secret;
    std::unique_ptr<OfficeFolder> folder;
};

TEST_P(OfficeFolders, EveryColumnHoldsOnThisFolder)
{
    // In a read-only folder every save is expected to be refused as FolderNotWritable.
    const bool ro = folder->readOnly();
    const int refusedHere = code(Cause::FolderNotWritable);

    {
        SCOPED_TRACE("a new file gets what any new file there gets");
        const int result = userSaves(at / "new.xlsx", "new workbook");
        if (ro) {
            EXPECT_EQ(result, refusedHere);
            EXPECT_FALSE(fs::exists(at / "new.xlsx"));
        } else {
            ASSERT_EQ(result, kSaved);
            EXPECT_EQ(fileText(at / "new.xlsx"), "new workbook");
            ASSERT_EQ(runAs(kUser, folder->umask(), [&] {
                          // A file made by the user with O_CREAT and mode 0666 shows the mode,
                          // owner and group that any new file gets there, and the saved file must
                          // match it.
                          const int fd = ::open((at / "control").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
                          return fd >= 0 && ::close(fd) == 0 ? 0 : 1;
                      }),
                      0);
            const struct stat made = lstatOf(at / "new.xlsx"), control = lstatOf(at / "control");
            EXPECT_EQ(made.st_mode & 07777, control.st_mode & 07777);
            EXPECT_EQ(made.st_uid, control.st_uid);
            EXPECT_EQ(made.st_gid, control.st_gid);
            if (GetParam() == Folder::GroupShare) {
                EXPECT_EQ(made.st_gid, kShareGroup) << "the share's group";
            }
            if (GetParam() == Folder::PrivateGroup) {
                EXPECT_EQ(made.st_mode & 07777, 0664u);
            }
            // Removed so that the later sections and the final check do not find it.
            fs::remove(at / "control");
        }
    }
    {
        SCOPED_TRACE("over an old file: its mode, group and owner where the disk keeps them");
        // The file is made through prepared but read through at, since both show the same folder.
        userMakes(prepared / "old.xlsx", "old workbook", 0640);
        const struct stat before = lstatOf(at / "old.xlsx");
        const int result = userSaves(at / "old.xlsx", "new workbook");
        const struct stat after = lstatOf(at / "old.xlsx");
        EXPECT_EQ(result, ro ? refusedHere : kSaved);
        EXPECT_EQ(fileText(at / "old.xlsx"), ro ? "old workbook" : "new workbook");
        // Mode, group and owner of the old file survive the replacement; in a read-only folder,
        // nothing changes at all.
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
    if (folder->holdsLinks()) {
        SCOPED_TRACE("the user's own link at the name");
        userMakes(prepared / "real.xlsx", "old figures");
        // The link's target is relative, so it names real.xlsx in the same folder.
        ASSERT_EQ(runAs(kUser, folder->umask(),
                        [&] { return ::symlink("real.xlsx", (prepared / "mine.xlsx").c_str()) == 0 ? 0 : 1; }),
                  0);
        const int result = userSaves(at / "mine.xlsx", "new workbook");
        EXPECT_EQ(result, ro ? refusedHere : kSaved);
        if (ro) {
            EXPECT_EQ(fileText(at / "real.xlsx"), "old figures");
        } else if (folder->followsUsersLinks()) {
            EXPECT_TRUE(S_ISLNK(lstatOf(at / "mine.xlsx").st_mode)) << "the link is kept";
            EXPECT_EQ(fileText(at / "real.xlsx"), "new workbook") << "the link's target holds the new figures";
        } else {
            EXPECT_TRUE(S_ISREG(lstatOf(at / "mine.xlsx").st_mode)) << "the link is replaced";
            EXPECT_EQ(fileText(at / "mine.xlsx"), "new workbook");
            EXPECT_EQ(fileText(at / "real.xlsx"), "old figures");
        }
    }
    if (folder->holdsLinks()) {
        SCOPED_TRACE("the user's own link in the path");
        ASSERT_EQ(runAs(kUser, folder->umask(), [&] {
                      return fs::create_directory(prepared / "real-dir") &&
                                     ::symlink("real-dir", (prepared / "mine-dir").c_str()) == 0
                                 ? 0
                                 : 1;
                  }),
                  0);
        // Here the file is saved through a link to a folder, not at a link.
        const int result = userSaves(at / "mine-dir" / "book.xlsx", "new workbook");
        if (ro) {
            EXPECT_EQ(result, refusedHere);
        } else if (folder->followsUsersLinks()) {
            EXPECT_EQ(result, kSaved);
            EXPECT_EQ(fileText(at / "real-dir" / "book.xlsx"), "new workbook");
        } else {
            // The save is refused as LinkInPath, and the folder the link names stays empty.
            EXPECT_EQ(result, code(Cause::LinkInPath));
            EXPECT_TRUE(fs::is_empty(at / "real-dir"));
        }
    }
    if (folder->holdsLinks()) {
        SCOPED_TRACE("a colleague's link at the name, to the user's private file");
        // The colleague plants a link to the user's private file; in a folder the colleague may
        // not write, the symlink is refused.
        const int planted = linkAs(kColleague, secret, prepared / "theirs.xlsx");
        if (!folder->colleagueMayWrite()) {
            EXPECT_NE(planted, 0) << "no one but the user may write here";
        } else {
            ASSERT_EQ(planted, 0);
            const int result = userSaves(at / "theirs.xlsx", "new workbook");
            // In the Sticky folder the link belongs to the colleague, so the save is refused as
            // FileReadOnly and the link stays.
            if (GetParam() == Folder::Sticky) {
                // Only its owner may replace it there.
                EXPECT_EQ(result, code(Cause::FileReadOnly));
                EXPECT_TRUE(S_ISLNK(lstatOf(at / "theirs.xlsx").st_mode));
            } else {
                // In other folders the link is replaced by a file of its own, and the private file
                // keeps its figures, as the check after this shows.
                EXPECT_EQ(result, kSaved);
                EXPECT_TRUE(S_ISREG(lstatOf(at / "theirs.xlsx").st_mode)) << "the link is replaced";
                EXPECT_EQ(fileText(at / "theirs.xlsx"), "new workbook");
            }
        }
        expectSecretUntouched();
    }
    if (folder->holdsLinks()) {
        SCOPED_TRACE("a colleague's link in the path, to the user's private folder");
        const int planted = linkAs(kColleague, secret.parent_path(), prepared / "theirs-dir");
        if (!folder->colleagueMayWrite()) {
            EXPECT_NE(planted, 0) << "no one but the user may write here";
        } else {
            ASSERT_EQ(planted, 0);
            // Saving onto the private file's name through the colleague's folder link is refused
            // in every folder that let the link be made.
            EXPECT_EQ(userSaves(at / "theirs-dir" / secret.filename(), "new workbook"), code(Cause::LinkInPath));
        }
        expectSecretUntouched();
        EXPECT_EQ(fs::directory_iterator(secret.parent_path())->path(), secret) << "nothing beside it";
    }
    {
        SCOPED_TRACE("a name of 95 Chinese characters (290 bytes)");
        std::string name;
        // Each 表 is three bytes in UTF-8, so 95 of them plus .xlsx make 290 bytes but only 100
        // UTF-16 units; a folder that counts bytes refuses the name as NameTooLong.
        for (int i = 0; i < 95; ++i) name += "表";
        name += ".xlsx";
        const int result = userSaves(at / name, "new workbook");
        if (!folder->countsUtf16()) {
            EXPECT_EQ(result, code(Cause::NameTooLong));
        } else {
            EXPECT_EQ(result, kSaved);
            EXPECT_EQ(fileText(at / name), "new workbook");
        }
    }
    {
        SCOPED_TRACE("a failure, then a retry");
        userMakes(prepared / "retry.xlsx", "old workbook");
        // 200000 bytes, which is past the 65536-byte file size limit used below.
        const std::string content(200000, 'n');
        int failed = 0;
        if (GetParam() == Folder::FullTmpfs) {
            // On a full tmpfs the disk itself ends the write, which the save reports as DiskFull;
            // the space is freed before the checks that follow.
            folder->fill();
            failed = userSaves(at / "retry.xlsx", content);
            EXPECT_EQ(failed, code(Cause::DiskFull));
            folder->free();
        } else {
            // A file size limit stands in for the disk's end.
            failed = userSaves(at / "retry.xlsx", content, 65536);
            EXPECT_EQ(failed, ro ? refusedHere : code(Cause::WriteFailed));
        }
        // The failed save must leave the old file and no hidden temporary; the retry without a
        // limit then replaces the file.
        EXPECT_EQ(fileText(at / "retry.xlsx"), "old workbook");
        EXPECT_EQ(hiddenEntries(), std::vector<std::string>{}) << "nothing of the failed save";
        EXPECT_EQ(userSaves(at / "retry.xlsx", content), ro ? refusedHere : kSaved);
        EXPECT_EQ(fileText(at / "retry.xlsx"), ro ? "old workbook" : content);
    }
    if (!ro) {
        SCOPED_TRACE("a save killed with -9, then the next save");
        // The save is killed before its commit; runAs gives -1 for a run that ended by a signal.
        EXPECT_EQ(runAs(kUser, folder->umask(), [&] {
                      ReplacingFile file((at / "killed.xlsx").string());
                      (void)!::write(file.fd(), "partial", 7);
                      ::raise(SIGKILL);
                      return 0;
                  }),
                  -1);
        const std::vector<std::string> left = hiddenEntries();
        // The kill leaves the one temporary file the save had made, and nothing more.
        ASSERT_EQ(left.size(), 1u) << "at most its one temporary file";
        // As if killed a while ago: a younger one may be a save not locked yet.
        const struct timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        // Sets both times back an hour on the entry itself, not on a link's target.
        ASSERT_EQ(::utimensat(AT_FDCWD, (at / left[0]).c_str(), hourAgo, AT_SYMLINK_NOFOLLOW), 0);
        // A save under another name, which in a folder that shows the user's files also clears the
        // leftover.
        EXPECT_EQ(userSaves(at / "after.xlsx", "new workbook"), kSaved);
        if (folder->showsTheUsersFiles()) {
            EXPECT_EQ(hiddenEntries(), std::vector<std::string>{}) << "the next save removed it";
        } else {
            // Every entry shows as root's: nothing tells it is the user's.
            EXPECT_EQ(hiddenEntries(), left);
            // Removed by hand so the last section finds the folder clean.
            fs::remove(at / left[0]);
        }
    }
    {
        SCOPED_TRACE("nothing left in the folder");
        EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
        // Besides having no hidden entries, the folder may hold no directory other than real-dir,
        // which the link sections made.
        for (const auto& e : fs::directory_iterator(at))
            if (e.is_directory() && !e.is_symlink()) {
                EXPECT_EQ(e.path().filename(), "real-dir") << "no folder made";
            }
    }
}

// One test is made per Folder in kAllFolders, each named by nameOf.
INSTANTIATE_TEST_SUITE_P(Rows, OfficeFolders, ::testing::ValuesIn(kAllFolders),
                         [](const ::testing::TestParamInfo<Folder>& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace kelvora::files
