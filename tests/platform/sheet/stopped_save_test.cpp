// A save stopped mid-way (the program ends on a logout) ends as a failed
// one: the stop is thrown as such, the old workbook is as it was and
// nothing of the save is left beside it; the next save writes in full. A
// large save stopped near its end does not pack what it wrote before it
// ends.
#include "platform/db/work_progress.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kelvora::sheet {
namespace {

namespace fs = std::filesystem;

int reports = 0;
int stopAt = 0;
std::chrono::steady_clock::time_point stoppedAt;

// The work is stopped at the stopAt-th report of progress.
void stopThere()
{
    if (++reports == stopAt) {
        stoppedAt = std::chrono::steady_clock::now();
        db::stopWork();
    }
}

// A folder of the test's own, removed at its end.
class StoppedSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kelvora_stopped_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        reports = 0;
    }
    void TearDown() override
    {
        db::setWorkProgressHook(nullptr);
        db::resumeWork();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void fill(int rows, int columns)
    {
        Worksheet& sheet = book.activeSheet();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) sheet.cells(r, c).setValue(r * 10.0 + c);
    }
    // Saves at `path`, stopped at the stopAt-th row.
    void saveStopped(const fs::path& path, int at)
    {
        stopAt = at;
        db::setWorkProgressHook(&stopThere);
        EXPECT_THROW(book.saveReplacing(path.string()), db::WorkStopped);
        db::setWorkProgressHook(nullptr);
        db::resumeWork();
    }

    fs::path dir;
    Workbook book;
};

std::string fileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(StoppedSave, EndsAtItsNextRowAndLeavesTheOldWorkbookAlone)
{
    const fs::path path = dir / "成本分析.xlsx";
    { std::ofstream(path) << "old workbook"; }
    fill(5000, 6);
    saveStopped(path, 100);
    EXPECT_EQ(reports, 100) << "the save went on after the stop";
    EXPECT_EQ(fileText(path), "old workbook");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"成本分析.xlsx"});

    book.saveReplacing(path.string());
    EXPECT_EQ(fileText(path).rfind("PK", 0), 0u);
}

// 200,000 rows of eight numbers: packing the rows written takes seconds.
TEST_F(StoppedSave, NearItsEndEndsWithoutPackingTheRowsWritten)
{
    fill(200000, 8);
    saveStopped(dir / "big.xlsx", 190000);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stoppedAt).count();
    EXPECT_LT(tookMs, 1000);
    EXPECT_FALSE(fs::exists(dir / "big.xlsx"));
}

}  // namespace
}  // namespace kelvora::sheet
