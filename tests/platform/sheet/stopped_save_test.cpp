// A save stopped mid-way (the program ends on a logout) ends as a failed
// one: the stop is thrown as such, the old workbook is as it was and
// nothing of the save is left beside it; the next save writes in full.
#include "platform/db/work_progress.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"

#include <gtest/gtest.h>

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

// The work is stopped at the 100th report of progress.
void stopAtTheHundredth()
{
    if (++reports == 100) db::stopWork();
}

std::string fileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(StoppedSave, EndsAtItsNextRowAndLeavesTheOldWorkbookAlone)
{
    std::string pattern = (fs::temp_directory_path() / "kelvora_stopped_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path path = dir / "成本分析.xlsx";
    { std::ofstream(path) << "old workbook"; }

    Workbook book;
    Worksheet& sheet = book.activeSheet();
    for (int r = 1; r <= 5000; ++r)
        for (int c = 1; c <= 6; ++c) sheet.cells(r, c).setValue(r * 10.0 + c);

    db::setWorkProgressHook(&stopAtTheHundredth);
    EXPECT_THROW(book.saveReplacing(path.string()), db::WorkStopped);
    const int reportsAtTheEnd = reports;
    db::setWorkProgressHook(nullptr);
    db::resumeWork();

    EXPECT_EQ(reportsAtTheEnd, 100) << "the save went on after the stop";
    EXPECT_EQ(fileText(path), "old workbook");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"成本分析.xlsx"});

    book.saveReplacing(path.string());
    EXPECT_EQ(fileText(path).rfind("PK", 0), 0u);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace kelvora::sheet
