// A workbook saved over an old file: the old file's permission bits and
// owner kept, a symbolic link written through, long names saved, and the
// scratch files of a crashed save cleared at the next save in their folder.
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::sheet {
namespace {

namespace fs = std::filesystem;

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

class SaveReplacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir = fs::temp_directory_path() /
              ("kelvora_replace_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(dir);
        book.activeSheet().range("A1").setValue(std::string_view("'成本分析"));
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::set<std::string> entries(const fs::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    void writeOld(const fs::path& p, mode_t mode) const
    {
        { std::ofstream(p) << "old workbook"; }
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }

    fs::path dir;
    Workbook book;
};

TEST_F(SaveReplacing, TheReplacedWorkbookKeepsTheOldFilesPermissionBits)
{
    for (mode_t mode : {0600, 0640, 0664, 0604}) {
        const fs::path file = dir / "book.xlsx";
        writeOld(file, mode);
        book.saveReplacing(file.string());
        EXPECT_TRUE(isZip(file));
        EXPECT_EQ(statOf(file).st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(entries(dir), std::set<std::string>{"book.xlsx"});
    }

    // A new file gets what any new file gets under the umask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const fs::path fresh = dir / "new.xlsx";
    book.saveReplacing(fresh.string());
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0666 & ~mask);
}

TEST_F(SaveReplacing, TheReplacedWorkbookKeepsItsOwnerWhereTheProcessMaySetIt)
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

    // A link to a file not written yet creates the file it names.
    const fs::path dangling = dir / "later.xlsx";
    fs::create_symlink(dir / "shared" / "later-book.xlsx", dangling);
    book.saveReplacing(dangling.string());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_TRUE(isZip(dir / "shared" / "later-book.xlsx"));

    // A read-only file behind a link is kept as it is.
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    const std::string before = fileText(real);
    try {
        book.saveReplacing(link.string());
        ADD_FAILURE() << "a read-only file was replaced through its link";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.cause(), SheetError::Cause::FileReadOnly);
    }
    EXPECT_EQ(fileText(real), before);
}

TEST_F(SaveReplacing, AnyNameTheFolderTakesIsSaved)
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
}

TEST_F(SaveReplacing, ScratchFilesACrashLeftAreRemovedAtTheNextSaveThere)
{
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto make = [&](const std::string& name, bool old) {
        { std::ofstream(dir / name) << "partial"; }
        if (old) fs::last_write_time(dir / name, hourAgo);
    };
    make(".kelvora-save-k3x9q0ab.tmp", true);    // left by a crash before this run
    make(".kelvora-save-zz11yy22.tmp", false);   // a save that may still be running
    make(".kelvora-save-short.tmp", true);       // not one of ours: another length
    make("notes.tmp", true);
    book.saveReplacing((dir / "book.xlsx").string());
    EXPECT_EQ(entries(dir), (std::set<std::string>{".kelvora-save-zz11yy22.tmp", ".kelvora-save-short.tmp",
                                                   "notes.tmp", "book.xlsx"}));
}

}  // namespace
}  // namespace kelvora::sheet
