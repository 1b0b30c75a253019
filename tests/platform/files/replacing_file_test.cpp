// A file saved over an old one: the old file's permission bits (not its
// set-id bits) and owner kept, the user's own symbolic links written
// through and anyone else's replaced, names checked against the folder, the
// one temporary file beside the target that no other user can turn
// elsewhere, and what killed saves left cleared at the next save in their
// folder, nothing else.
#include "platform/files/replacing_file.h"
#include "support/other_user.h"
#include "support/save_folder_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvora::files {
namespace {

namespace fs = std::filesystem;
using kelvora::test::asOtherUser;
using kelvora::test::canSwitchUsers;

std::string fileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool isZip(const fs::path& p) { return fileText(p).rfind("PK", 0) == 0; }

struct stat statOf(const fs::path& p)
{
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info;
}

// A writer of the save routine: a small zip-like file written through its
// descriptor, the commit held back when another user is to act meanwhile.
struct Writer {
    std::chrono::milliseconds beforeCommit{0};
    void saveReplacing(const std::string& path) const
    {
        ReplacingFile file(path);
        const std::string content = "PK new file";
        if (::write(file.fd(), content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            throw file.writeFailure(errno, "write");
        std::this_thread::sleep_for(beforeCommit);
        file.commit();
    }
};

std::optional<SaveError::Cause> causeOfSaving(const Writer& book, const fs::path& path)
{
    try {
        book.saveReplacing(path.string());
    } catch (const SaveError& e) {
        return e.cause();
    }
    return std::nullopt;
}

bool startsWith(const std::string& text, const std::string& lead) { return text.rfind(lead, 0) == 0; }

class SaveReplacing : public kelvora::test::SaveFolderTest {
protected:
    void SetUp() override
    {
        SaveFolderTest::SetUp();
        // The other user of the shared folders reaches them through here.
        fs::permissions(dir, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    }
    // A folder any user may write in, as an office shares its workbooks.
    fs::path sharedFolder(const std::string& name, mode_t mode) const
    {
        const fs::path folder = dir / name;
        fs::create_directories(folder);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        return folder;
    }
    // The user's own file elsewhere, which no save at another path may touch.
    fs::path privateFile() const
    {
        const fs::path folder = dir / "private";
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        const fs::path file = folder / "workbook.xlsx";
        { std::ofstream(file) << "private"; }
        ::chmod(file.c_str(), 0600);
        return file;
    }
    void expectUntouched(const fs::path& file) const
    {
        EXPECT_EQ(fileText(file), "private") << file;
        EXPECT_EQ(statOf(file).st_mode & 07777, 0600u) << file;
        EXPECT_EQ(statOf(file).st_uid, ::geteuid()) << file;
        EXPECT_EQ(entries(file.parent_path()), std::set<std::string>{file.filename().string()});
    }
    Writer book;
};

TEST_F(SaveReplacing, TheReplacedFileKeepsTheOldFilesPermissionBitsWithoutTheSpecialOnes)
{
    struct Case {
        mode_t old, kept;
    };
    const Case cases[] = {{0600, 0600}, {0640, 0640}, {0664, 0664}, {0604, 0604},
                          {04755, 0755}, {02775, 0775}, {06640, 0640}, {01666, 0666}};
    for (const Case& c : cases) {
        const fs::path file = dir / "book.xlsx";
        writeOld(file, c.old);
        book.saveReplacing(file.string());
        EXPECT_TRUE(isZip(file));
        EXPECT_EQ(statOf(file).st_mode & 07777, c.kept) << std::oct << c.old;
        EXPECT_EQ(entries(dir), std::set<std::string>{"book.xlsx"});
    }

    // A new file gets what any new file gets under the umask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const fs::path fresh = dir / "new.xlsx";
    book.saveReplacing(fresh.string());
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0666 & ~mask);
}

TEST_F(SaveReplacing, TheReplacedFileKeepsItsOwnerWhereTheProcessMaySetIt)
{
    const fs::path file = dir / "book.xlsx";
    writeOld(file, 0640);
    const bool superuser = ::geteuid() == 0;
    const uid_t owner = superuser ? 4321 : ::geteuid();
    const gid_t group = superuser ? 4322 : ::getegid();
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    book.saveReplacing(file.string());
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST_F(SaveReplacing, ASymbolicLinkIsWrittenThroughToTheFileItNames)
{
    fs::create_directories(dir / "shared");
    const fs::path real = dir / "shared" / "book.xlsx";
    writeOld(real, 0640);
    const fs::path link = dir / "link.xlsx";
    fs::create_symlink("shared/book.xlsx", link);   // relative to the link's folder

    book.saveReplacing(link.string());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("shared/book.xlsx"));
    EXPECT_TRUE(isZip(real));
    EXPECT_EQ(statOf(real).st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir / "shared"), std::set<std::string>{"book.xlsx"});
    EXPECT_EQ(entries(dir), (std::set<std::string>{"link.xlsx", "shared"}));

    // A link to a file that does not exist is refused: the workbook would
    // land wherever it points.
    const fs::path dangling = dir / "later.xlsx";
    fs::create_symlink(dir / "shared" / "later-book.xlsx", dangling);
    EXPECT_EQ(causeOfSaving(book, dangling), SaveError::Cause::NotAFile);
    EXPECT_THROW(checkSavable(dangling.string()), SaveError);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_EQ(entries(dir / "shared"), std::set<std::string>{"book.xlsx"});
    EXPECT_EQ(entries(dir), (std::set<std::string>{"later.xlsx", "link.xlsx", "shared"}));

    // A read-only file behind a link is kept as it is.
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    const std::string before = fileText(real);
    EXPECT_EQ(causeOfSaving(book, link), SaveError::Cause::FileReadOnly);
    EXPECT_EQ(fileText(real), before);
}

TEST_F(SaveReplacing, OnlyALinkTheUserCouldHaveMadeIsWrittenThroughAnyOtherIsReplaced)
{
    struct Case {
        const char* what;
        mode_t folderMode;
        bool plantedByOther;   // made by the other user's process
        bool folderOfOther;    // the folder belongs to the other user
        bool needsTwoUsers;    // the check is by owner
        bool followed;
        gid_t folderGroup = 0;   // a group other than the user's
    };
    const Case cases[] = {
        {"the user's link in the user's own folder", 0755, false, false, false, true},
        {"the user's link in a folder anyone may write", 0777, false, false, false, false},
        {"the user's link in a folder another group may write", 0775, false, false, false, false, kelvora::test::kOtherGroup},
        {"the user's link in the user's sticky folder", 01777, false, false, false, true},
        {"a link planted in a folder anyone may write", 0777, true, false, false, false},
        {"a link planted in a sticky folder", 01777, true, false, true, false},
        {"the user's link in another user's sticky folder", 01777, false, true, true, false},
    };
    int run = 0;
    for (const Case& c : cases) {
        if (c.needsTwoUsers && !canSwitchUsers()) continue;
        const fs::path victim = privateFile();
        const fs::path folder = sharedFolder("links" + std::to_string(++run), c.folderMode);
        if (c.folderOfOther) {
            ASSERT_EQ(::chown(folder.c_str(), kelvora::test::kOtherUser, kelvora::test::kOtherGroup), 0);
        }
        if (c.folderGroup) {
            ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), c.folderGroup), 0);
        }
        const fs::path link = folder / "成本分析一覽表-1131214.xlsx";
        auto plant = [&] { return ::symlink(victim.c_str(), link.c_str()) == 0 ? 0 : 1; };
        ASSERT_EQ(c.plantedByOther ? asOtherUser(plant) : plant(), 0) << c.what;

        book.saveReplacing(link.string());
        if (c.followed) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.what;
            EXPECT_TRUE(isZip(victim)) << c.what;
        } else {
            EXPECT_TRUE(S_ISREG(statOf(link).st_mode)) << c.what << ": the link is replaced";
            EXPECT_TRUE(isZip(link)) << c.what;
            expectUntouched(victim);
        }
        EXPECT_EQ(entries(folder), std::set<std::string>{link.filename().string()}) << c.what;
        fs::remove(victim);
    }
}

// A folder of the path turned into a link: in a share the group may write
// and that is not sticky, the other user renames the user's folder and
// puts a link in its place, to the user's private folder; or moves a link
// of the user's own there. Either refuses the save and leaves the private
// file as it was. The user's own link in a folder only the user may write
// is followed.
TEST_F(SaveReplacing, ALinkInTheFolderPartOfThePathIsFollowedOnlyUnderTheLinkRule)
{
    const fs::path victim = privateFile();
    const fs::path share = sharedFolder("share", 0777);
    const std::string name = victim.filename().string();
    struct Case {
        const char* what;
        std::function<int()> byOther;   // run by the other user's process
    };
    const fs::path project = share / "proj";
    const Case cases[] = {
        {"another user's link",
         [&] {
             return ::rename(project.c_str(), (share / "proj-old").c_str()) == 0 &&
                            ::symlink(victim.parent_path().c_str(), project.c_str()) == 0
                        ? 0
                        : 1;
         }},
        {"the user's own link moved into place",
         [&] {
             return ::rename(project.c_str(), (share / "proj-old").c_str()) == 0 &&
                            ::rename((share / "mine").c_str(), project.c_str()) == 0
                        ? 0
                        : 1;
         }},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "another user's link" && !canSwitchUsers()) continue;
        fs::create_directories(project);
        ASSERT_EQ(::symlink(victim.parent_path().c_str(), (share / "mine").c_str()), 0);
        ASSERT_EQ(asOtherUser(c.byOther), 0) << c.what;
        try {
            book.saveReplacing((project / name).string());
            ADD_FAILURE() << c.what << ": saved through the link";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.cause(), SaveError::Cause::LinkInPath) << c.what;
            EXPECT_EQ(e.detail(), project.string()) << c.what;
        }
        expectUntouched(victim);
        std::error_code ec;
        for (const char* entry : {"proj", "proj-old", "mine"}) fs::remove_all(share / entry, ec);
        EXPECT_EQ(entries(share), std::set<std::string>{}) << c.what;
    }

    // The user's own link, in a folder only the user may write, is followed.
    const fs::path real = sharedFolder("real", 0755);
    const fs::path mine = sharedFolder("mine", 0755);
    ASSERT_EQ(::symlink("../real", (mine / "excel").c_str()), 0);
    book.saveReplacing((mine / "excel" / "book.xlsx").string());
    EXPECT_TRUE(isZip(real / "book.xlsx"));
}

// The other user watches the shared folder; the moment the save's
// temporary file appears there, it moves it away and puts a link to the
// user's private file under its name. The save writes through its own
// descriptor and puts in place only the file it made: the private file is
// never touched, and the target is the new workbook or, refused, the old.
TEST_F(SaveReplacing, ALinkSwappedInForTheTemporaryFileCannotRedirectTheSave)
{
    const fs::path victim = privateFile();
    const fs::path shared = sharedFolder("shared", 0777);
    const fs::path target = shared / "成本分析一覽表-1131214.xlsx";
    { std::ofstream(target) << "old workbook"; }
    book.beforeCommit = std::chrono::milliseconds(500);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    kelvora::test::OtherUserProcess other([&] {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, shared.c_str(), IN_CREATE) < 0) return 100;
        (void)!::write(ready[1], "r", 1);
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t n = ::read(watch, events, sizeof events);
            if (n <= 0) return 101;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (!e->len || !startsWith(e->name, ".kelvora-save-")) continue;
                const fs::path made = shared / e->name;
                return ::rename(made.c_str(), (shared / "moved-away").c_str()) == 0 &&
                               ::symlink(victim.c_str(), made.c_str()) == 0
                           ? 0
                           : 1;
            }
        }
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    try {
        book.saveReplacing(target.string());
    } catch (const SaveError& e) {
        EXPECT_EQ(e.cause(), SaveError::Cause::WriteFailed) << e.what();
    }
    ASSERT_EQ(other.wait(), 0) << "the other user could not swap the file: the test shows nothing";
    EXPECT_TRUE(S_ISREG(statOf(target).st_mode));
    EXPECT_TRUE(isZip(target) || fileText(target) == "old workbook");
    expectUntouched(victim);
}

TEST_F(SaveReplacing, ANameThePathsFolderTakesIsSavedALongerOneIsRefusedBeforeTheWork)
{
    // 250 bytes: 81 three-byte characters, "ab" and ".xlsx".
    std::string name;
    for (int i = 0; i < 81; ++i) name += "表";
    name += "ab.xlsx";
    ASSERT_EQ(name.size(), 250u);
    const fs::path file = dir / name;
    writeOld(file, 0600);
    book.saveReplacing(file.string());
    EXPECT_TRUE(isZip(file));
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
    EXPECT_EQ(entries(dir), std::set<std::string>{name});

    struct Case {
        std::string path;
        SaveError::Cause cause;
    };
    std::string deep = dir.string();
    while (deep.size() < 5000) deep += "/" + std::string(200, 'd');
    const Case refused[] = {
        {(dir / (std::string(251, 'x') + ".xlsx")).string(), SaveError::Cause::NameTooLong},   // 256 bytes
        {(dir / ("表" + std::string(250, 'x') + ".xls")).string(), SaveError::Cause::NameTooLong},
        {deep + "/book.xlsx", SaveError::Cause::PathTooLong},
    };
    for (const Case& c : refused) {
        try {
            checkSavable(c.path);
            ADD_FAILURE() << c.path.size() << " bytes were taken";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.cause(), c.cause) << e.what();
            EXPECT_EQ(e.detail(), c.path);
        }
        EXPECT_EQ(causeOfSaving(book, c.path), c.cause);
    }
    EXPECT_EQ(entries(dir), std::set<std::string>{name});
}

TEST_F(SaveReplacing, TheNextSaveRemovesWhatKilledSavesLeftAndNothingElse)
{
    const fs::path shared = sharedFolder("shared", 0777);
    auto file = [&](const std::string& name, bool old) {
        { std::ofstream(shared / name) << "partial"; }
        if (old) fs::last_write_time(shared / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return name;
    };

    // A killed save's temporary file.
    file(".kelvora-save-k3x9q0ab.tmp", true);
    // Not leftovers: what a running save holds, what may be one that has
    // not locked yet, other names, links, folders.
    std::set<std::string> kept = {
        file(".kelvora-save-zz11yy22.tmp", false),
        file(".kelvora-save-short.tmp", true),
        file("notes.tmp", true),
        file(".kelvora-save-live0001.tmp", true),
        ".kelvora-save-link0001.tmp",
        ".kelvora-save-dir00001.tmp",
    };
    const int live = ::open((shared / ".kelvora-save-live0001.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const fs::path victim = privateFile();
    fs::create_symlink(victim, shared / ".kelvora-save-link0001.tmp");
    fs::create_directories(shared / ".kelvora-save-dir00001.tmp");
    fs::last_write_time(victim, fs::file_time_type::clock::now() - std::chrono::hours(1));

    // Another user's, named like the program's.
    if (canSwitchUsers()) {
        ASSERT_EQ(asOtherUser([&] {
                      const int f = ::open((shared / ".kelvora-save-other001.tmp").c_str(), O_CREAT | O_WRONLY, 0600);
                      const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
                      return f >= 0 && ::futimens(f, times) == 0 ? 0 : 1;
                  }),
                  0);
        kept.insert(".kelvora-save-other001.tmp");
    }

    book.saveReplacing((shared / "book.xlsx").string());
    ::close(live);
    std::set<std::string> expected = kept;
    expected.insert("book.xlsx");
    EXPECT_EQ(entries(shared), expected);
    expectUntouched(victim);
}

}  // namespace
}  // namespace kelvora::files
