// The run frame with table five over a real database file: no data, a
// written workbook read back by a spreadsheet reader, and the failures that
// must leave the old workbook as it was.
#include "excel/export_fixture.h"
#include "excel/export_run.h"
#include "excel/saved_workbook.h"
#include "excel/table_five.h"
#include "platform/os/clock.h"
#include "platform/sheet/sheet_error.h"
#include "platform/ui/user_messages.h"
#include "support/temp_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <fstream>
#include <vector>

namespace kelvora::excel {
namespace {

namespace fs = std::filesystem;

using test::readFile;

// Calls ExportTable5 directly on an ExportState over a temporary database, and checks the outcome,
// the single message shown, and the files left in the folder. SetUp points the shared connection
// at the database and the state at a .xlsx in the database's own folder, so a count of folder
// entries shows what an export leaves beside the database. addOrder inserts one work order, and
// writeOldWorkbook plants a file whose content the failure cases check stays untouched. TearDown
// drops any injected workbook writer and resets the criteria and shared values.
class ExportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetForBriefList();
        startup::shared().ConnectionString = db.connectionString();
        db.exec(
            "insert into CUST (ID, SNAME) values ('C1', '客戶甲'), ('C2', 'O''Brien');"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');");
        folder = db.folder();
        // The file name the dialog proposes under the fixed clock.
        state.ExcelFilePath = (fs::path(folder) / "成本分析一覽表-1131214.xlsx").string();
    }
    void TearDown() override
    {
        setWorkbookWriter({});
        query::resetCriteria();
        startup::resetShared();
    }

    void addOrder(const std::string& po, const std::string& cust, double qty, double amt1, double cost)
    {
        // Each description is the fixed word followed by the order number, so column C of a row
        // names its order. Numbers are written with std::to_string.
        db.exec("insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, AMT1, COST, FDATE) "
                "values ('" + po + "', '一般', '1131201', '" + cust + "', '', 'E1', '月曆 ' || '" + po +
                "', 'P1', " + std::to_string(qty) + ", " + std::to_string(amt1) + ", " + std::to_string(cost) +
                ", '')");
    }
    void writeOldWorkbook() { test::writeOldWorkbook(state.ExcelFilePath); }

    kelvora::test::TempDatabase db;
    std::string folder;
    ExportState state;
    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
};

TEST_F(ExportRun, NoMatchingWorkOrderShowsTheMessageAndLeavesTheFileAlone)
{
    addOrder("W0001", "C1", 1, 100, 50);
    query::criteria().PoFrom = "X";   // nothing from X to zzzzzzzzzz
    writeOldWorkbook();
    // NoData returns before anything is written, so the planted file keeps its content.
    EXPECT_EQ(ExportTable5(state), ExportOutcome::NoData);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("資料庫中沒有符合條件的資料!"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("訊息"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Information);
    EXPECT_EQ(readFile(state.ExcelFilePath), "old workbook");
}

TEST_F(ExportRun, WritesTheWorkbookThatASpreadsheetReaderOpens)
{
    // 36 work orders: two pages; one with a quote in its customer's name.
    for (int i = 1; i <= 36; ++i) {
        char po[16];
        // Orders W0001 to W0036 get quantity i, amount 1000 and cost 750; only W0002 belongs to
        // the customer with the quote.
        std::snprintf(po, sizeof po, "W%04d", i);
        addOrder(po, i == 2 ? "C2" : "C1", i, 1000, 750);
    }
    writeOldWorkbook();   // replaced without a question
    EXPECT_EQ(ExportTable5(state), ExportOutcome::Written);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("檔案存放在：") + QString::fromStdString(state.ExcelFilePath));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("轉Excel成功"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Exclamation);
    // No scratch file is left beside it.
    int files = 0;
    // Counts every entry that is not the database; the single one expected is the workbook.
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.path().extension() != ".mdb";
    EXPECT_EQ(files, 1);

    const QJsonObject book = test::readWorkbook(state.ExcelFilePath);
    ASSERT_FALSE(book.isEmpty()) << "the reader could not open the workbook";
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    // Looks up a cell in the reader's JSON, where cells are keyed by address and each holds its
    // value and formatting.
    auto value = [&](const char* cell) { return cells.value(QString::fromLatin1(cell)).toObject().value(QStringLiteral("value")); };

    EXPECT_EQ(book.value(QStringLiteral("sheets")).toInt(), 1);
    EXPECT_EQ(value("A1").toString(), QStringLiteral("宏遠印刷股份有限公司"));
    EXPECT_EQ(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("font")).toArray(), (QJsonArray{QStringLiteral("標楷體"), 20, true}));
    EXPECT_EQ(value("A2").toString(), QStringLiteral("成本分析簡表"));
    EXPECT_EQ(value("G3").toString(), QStringLiteral("頁　　次：1"));
    // The criteria set no date bounds, so the range shows an empty start and the 999/99/99 end.
    EXPECT_EQ(value("A4").toString(), QStringLiteral("工單日期： ～ 999/99/99"));
    EXPECT_EQ(value("G4").toString(), QStringLiteral("印表日期：113/12/14"));
    EXPECT_EQ(value("B5").toString(), QStringLiteral("客　戶"));
    EXPECT_EQ(cells.value(QStringLiteral("B5")).toObject().value(QStringLiteral("top")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(cells.value(QStringLiteral("B5")).toObject().value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(value("A6").toString(), QStringLiteral("W0001"));
    EXPECT_EQ(value("B7").toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(value("C6").toString(), QStringLiteral("月曆 W0001"));
    EXPECT_EQ(value("D6").toDouble(), 1);
    // The margin on cost, rounded to two places: (1000 − 750) / 750 × 100 = 33.33.
    EXPECT_EQ(value("H6").toDouble(), 33.33);
    EXPECT_EQ(cells.value(QStringLiteral("H6")).toObject().value(QStringLiteral("horizontal")).toString(), QStringLiteral("right"));
    EXPECT_EQ(cells.value(QStringLiteral("A6")).toObject().value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(cells.value(QStringLiteral("A6")).toObject().value(QStringLiteral("vertical")).toString(), QStringLiteral("center"));
    // Rows 6 to 40 hold the first 35 orders, and row 41 stays empty before the next page begins.
    EXPECT_EQ(value("A40").toString(), QStringLiteral("W0035"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A41")));
    // Page 2: its header every 41 rows, the 36th work order, the totals.
    EXPECT_EQ(value("A42").toString(), QStringLiteral("宏遠印刷股份有限公司"));
    EXPECT_EQ(value("G44").toString(), QStringLiteral("頁　　次：2"));
    EXPECT_EQ(value("A46").toString(), QStringLiteral("工單單號"));
    EXPECT_EQ(value("A47").toString(), QStringLiteral("W0036"));
    // The totals row: 36 × 1000 = 36000 in amount, 36 × 750 = 27000 in cost, a profit of 9000, and
    // 9000 / 27000 gives the same 33.33. Quantity gets no total.
    EXPECT_EQ(value("A48").toString(), QStringLiteral("合　　計：36 件"));
    EXPECT_EQ(value("E48").toDouble(), 36000);
    EXPECT_EQ(value("F48").toDouble(), 27000);
    EXPECT_EQ(value("G48").toDouble(), 9000);
    EXPECT_EQ(value("H48").toDouble(), 33.33);
    EXPECT_FALSE(cells.contains(QStringLiteral("D48")));
    EXPECT_EQ(cells.value(QStringLiteral("A48")).toObject().value(QStringLiteral("bottom")).toString(), QStringLiteral("medium"));
    // 48 rows: one full page of 41, then page 2's header rows 42 to 46, one order and the totals
    // row.
    EXPECT_EQ(book.value(QStringLiteral("max_row")).toInt(), 48);

    const QJsonArray merged = book.value(QStringLiteral("merged")).toArray();
    // The title, subtitle and the two right-hand header lines are merged across columns on each
    // page, 41 rows apart, and there are exactly these eight merged areas.
    for (const char* area : {"A1:H1", "A2:H2", "G3:H3", "G4:H4", "A42:H42", "A43:H43", "G44:H44", "G45:H45"})
        EXPECT_TRUE(merged.contains(QString::fromLatin1(area))) << area;
    EXPECT_EQ(merged.size(), 8);
    EXPECT_EQ(book.value(QStringLiteral("heights")).toObject().value(QStringLiteral("1")).toDouble(), 23);
    EXPECT_EQ(book.value(QStringLiteral("heights")).toObject().value(QStringLiteral("42")).toDouble(), 23);
    EXPECT_EQ(book.value(QStringLiteral("default_row_height")).toDouble(), 20);

    // Portrait A4, one centimetre margins, header and footer margins of 0.
    test::expectA4OneCentimetreMargins(book, false);
}

TEST_F(ExportRun, TheExportsOwnFailuresAreToldByTheirCauseAndKeepTheOldWorkbook)
{
    addOrder("W0001", "C1", 1, 100, 50);
    // Samples the cursor shape each time a message shows, so a busy cursor left over a message box
    // would be caught.
    std::vector<Qt::CursorShape> pointers;
    messages.onShow = [&](const ui::RecordedMessages::Message&) {
        const QCursor* c = QGuiApplication::overrideCursor();
        pointers.push_back(c ? c->shape() : Qt::ArrowCursor);
    };
    const std::string missingFolder = folder + "/no such folder";
    struct Case {
        const char* what;
        std::function<std::string()> arrange;   // returns the path of the run
        QString text;                           // {path} stands for the path
        bool oldWorkbook;
    };
    // The first two cases fail before any file is written and plant no old workbook, so the folder
    // holds only the database. The Windows path is split at its last backslash and its folder part
    // is reported as missing. The other three cases plant an old workbook that must stay
    // unchanged.
    const Case cases[] = {
        {"a folder that does not exist", [&] { return missingFolder + "/book.xlsx"; },
         QStringLiteral("存放Excel檔的資料夾不存在，請確認路徑！\n") + QString::fromStdString(missingFolder), false},
        {"a Windows path", [&] { return std::string("D:\\EXCEL\\成本分析一覽表-1131214.xlsx"); },
         QStringLiteral("存放Excel檔的資料夾不存在，請確認路徑！\nD:\\EXCEL\\"), false},
        {"a read-only old workbook",
         [&] {
             writeOldWorkbook();
             ::chmod(state.ExcelFilePath.c_str(), 0444);
             return state.ExcelFilePath;
         },
         QStringLiteral("舊的Excel檔是唯讀的或正由其他程式使用，無法取代，請關閉該檔案或輸入其他檔名！\n{path}"), true},
        {"a text longer than a cell holds",
         [&] {
             // zeroblob(20000) is 20000 zero bytes, and hex writes two '0' digits per byte, so the
             // replace yields 40000 characters, past the 32767 a cell holds.
             writeOldWorkbook();
             // 40000 characters of description.
             db.exec("update PWORK set [DESC] = replace(hex(zeroblob(20000)), '0', '字') where PO = 'W0001'");
             return state.ExcelFilePath;
         },
         QStringLiteral("有一格的文字超過Excel一格可存放的 32767 個字，無法轉檔！\n工單：W0001，欄位：DESC\n"
                        "文字長度：40000 個字"), true},
        {"a save that fails",
         [&] {
             writeOldWorkbook();
             setWorkbookWriter([](const sheet::Workbook& book, const std::string& path) {
                 EXPECT_EQ(book.worksheet(0).value(6, 1).text, "W0001");   // built in full first
                 // The WriteFailed cause selects the try-again message below, not the full-disk
                 // one.
                 throw sheet::SheetError(sheet::SheetError::Cause::WriteFailed, path, "injected");
             });
             return state.ExcelFilePath;
         },
         QStringLiteral("無法寫入Excel檔，請再試一次！\n{path}"), true},
    };
    for (const Case& c : cases) {
        ::chmod(state.ExcelFilePath.c_str(), 0644);
        fs::remove(state.ExcelFilePath);
        db.exec("update PWORK set [DESC] = '月曆' where PO = 'W0001'");
        setWorkbookWriter({});
        messages.messages.clear();
        pointers.clear();

        // A fresh state for each case, so no page or row count left by an earlier failure affects
        // the next.
        ExportState run;
        run.ExcelFilePath = c.arrange();
        EXPECT_EQ(ExportTable5(run), ExportOutcome::Failed) << c.what;
        ASSERT_EQ(messages.messages.size(), 1u) << c.what;
        QString expected = c.text;
        // A path is only known once arrange has run, so the placeholder is filled in here.
        expected.replace(QStringLiteral("{path}"), QString::fromStdString(run.ExcelFilePath));
        EXPECT_EQ(messages.messages[0].text, expected) << c.what;
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("表五轉Excel錯誤")) << c.what;
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical) << c.what;
        // Exactly one sample, the arrow: no busy cursor is left on when the error box shows.
        EXPECT_EQ(pointers, std::vector<Qt::CursorShape>{Qt::ArrowCursor}) << c.what;
        if (c.oldWorkbook) {
            EXPECT_EQ(readFile(run.ExcelFilePath), "old workbook") << c.what;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  c.oldWorkbook ? 2 : 1) << c.what << ": the database and the old workbook only";
    }

    // The next run from the same state starts afresh and writes it.
    ::chmod(state.ExcelFilePath.c_str(), 0644);
    setWorkbookWriter({});
    messages.messages.clear();
    pointers.clear();
    // Uses the fixture's state, whose path the read-only case left behind and which is writable
    // again; with one work order the run ends on page 1 with one row exported.
    EXPECT_EQ(ExportTable5(state), ExportOutcome::Written);
    EXPECT_EQ(state.PageNo, 1);
    EXPECT_EQ(state.ExportedCount, 1);
    EXPECT_NE(readFile(state.ExcelFilePath), "old workbook");
    EXPECT_EQ(pointers, std::vector<Qt::CursorShape>{Qt::ArrowCursor}) << "the hourglass over the saved message";
}

// The descriptors of this process that lead into the folder.
std::vector<std::string> descriptorsInto(const std::string& folder)
{
    std::vector<std::string> held;
    // Each entry is a symlink to what the descriptor is open on. Entries whose link cannot be read
    // are skipped, and the folder + '/' prefix keeps a sibling folder with a longer name from
    // matching.
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(e.path(), ec).string();
        if (!ec && target.rfind(folder + "/", 0) == 0) held.push_back(target);
    }
    return held;
}

// Free space available to unprivileged users: f_bavail blocks of f_frsize bytes each.
unsigned long long freeBytes(const std::string& folder)
{
    struct statvfs info {};
    EXPECT_EQ(::statvfs(folder.c_str(), &info), 0);
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
}

TEST_F(ExportRun, AFullDiskIsToldAsSuchKeepsTheOldWorkbookAndGivesItsSpaceBack)
{
    // A small file system that a filler fills but for a few pages: the old
    // workbook fits, the new one does not.
    const std::string small = folder + "/small disk";
    fs::create_directories(small);
    // Mounting needs privileges; where it is denied, the test is skipped rather than failed.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "this machine lets no test mount a small file system";
    // Detaches the mount on any exit, including an ASSERT's early return, unless the test has
    // already unmounted it itself.
    struct Unmount {
        std::string at;
        bool done = false;
        ~Unmount()
        {
            if (!done) ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{small};

    // 400 orders make the new workbook far larger than the three pages left free below.
    for (int i = 1; i <= 400; ++i) addOrder("W" + std::to_string(1000 + i), "C1", i, 1000, 750);
    state.ExcelFilePath = small + "/成本分析一覽表-1131214.xlsx";
    writeOldWorkbook();
    const std::string filler = small + "/filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        // Writes 4096-byte blocks until a write or flush fails, that is, until the 256k file
        // system is full.
        while (out.write(block.data(), block.size()) && out.flush()) {}
    }
    // Shrinking the filler frees three 4096-byte pages, 12288 bytes, enough for the old workbook
    // but not for the new one.
    fs::resize_file(filler, fs::file_size(filler) - 3 * 4096);
    // The free space that each failed export must give back exactly.
    const unsigned long long before = freeBytes(small);

    // Run twice, to show that a first failure leaves nothing behind that changes the second.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.messages.clear();
        EXPECT_EQ(ExportTable5(state), ExportOutcome::Failed);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("磁碟已滿，無法寫入Excel檔，請清出磁碟空間後再試一次！\n") +
                                                 QString::fromStdString(state.ExcelFilePath));
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("表五轉Excel錯誤"));
        EXPECT_EQ(readFile(state.ExcelFilePath), "old workbook");
        // Only the old workbook and the filler: no scratch file remains.
        EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 2);
        EXPECT_EQ(descriptorsInto(small), std::vector<std::string>{}) << "nothing held open on the disk";
        EXPECT_EQ(freeBytes(small), before) << "the space comes back at once";
    }

    // The user frees space and tries again.
    fs::remove(filler);
    messages.messages.clear();
    EXPECT_EQ(ExportTable5(state), ExportOutcome::Written);
    EXPECT_NE(readFile(state.ExcelFilePath), "old workbook");
    // Only the workbook remains once the filler is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 1);
    // A plain unmount fails while any file on the mount is still open, so success shows the export
    // released everything. On success, the guard skips its detach.
    unmount.done = ::umount2(small.c_str(), 0) == 0;
    EXPECT_TRUE(unmount.done) << "the disk is unmounted without waiting for the program to end";
}

TEST_F(ExportRun, APathItsFolderCannotTakeIsRefusedBeforeAnyRowIsRead)
{
    // No database at all: a path refused before the database is opened is
    // told by its own cause.
    startup::shared().ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "/missing.mdb;";
    std::string deep = folder;
    while (deep.size() < 5000) deep += "/" + std::string(200, 'd');
    struct Case {
        std::string path;
        QString sentence;
    };
    // The first name is 251 'x' plus '.xlsx', 256 characters, past the 255-byte name limit of
    // common Linux file systems; the second path passes the limit on a whole path.
    const Case cases[] = {
        {folder + "/" + std::string(251, 'x') + ".xlsx", QStringLiteral("Excel檔的檔名超過資料夾允許的長度，請輸入較短的檔名！")},
        {deep + "/成本分析一覽表-1131214.xlsx", QStringLiteral("Excel檔的路徑超過系統允許的長度，請選擇較短的路徑或檔名！")},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        ExportState run;
        run.ExcelFilePath = c.path;
        EXPECT_EQ(ExportTable5(run), ExportOutcome::Failed);
        ASSERT_EQ(messages.messages.size(), 1u);
        // The path follows the sentence whole; a box shows it fitted.
        const QString expected = c.sentence + QStringLiteral("\n") + QString::fromStdString(c.path);
        EXPECT_EQ(messages.messages[0].text, ui::fittedMessageText(expected));
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("表五轉Excel錯誤"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "the database only";
}

TEST_F(ExportRun, ADatabaseFailureNeverShowsThePassword)
{
    // The password is appended to a connection to a missing file, so opening fails while the
    // database layer holds a text that contains the password.
    startup::shared().ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
                                         "/missing.mdb;Jet OLEDB:Database Password=" +
                                         kelvora::test::TempDatabase::password();
    EXPECT_EQ(ExportTable5(state), ExportOutcome::Failed);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("表五轉Excel錯誤"));
    // Whatever wording the cause gets, the shown text must not contain the password.
    EXPECT_FALSE(messages.messages[0].text.contains(QString::fromLatin1(kelvora::test::TempDatabase::password())));
    // No workbook is created when the database cannot be opened.
    EXPECT_FALSE(fs::exists(state.ExcelFilePath));
}

TEST_F(ExportRun, TheSelectionFollowsTheCriteriaAndQuotesStayInTheirLiterals)
{
    addOrder("W0001", "C1", 1, 100, 50);
    addOrder("W0002", "C2", 2, 200, 50);
    addOrder("W0003", "C1", 3, 300, 50);
    // A filter that holds a quote must select exactly W0002, the one order of customer C2.
    query::criteria().CustomerFilter = "O'Brien";
    // The injected writer inspects the built workbook and writes nothing, so these checks run on
    // the in-memory sheet: row 6 holds the one order and row 7 its total.
    setWorkbookWriter([&](const sheet::Workbook& book, const std::string&) {
        const sheet::Worksheet& ws = book.worksheet(0);
        EXPECT_EQ(ws.value(6, 1).text, "W0002");
        EXPECT_EQ(ws.value(7, 1).text, "合　　計：1 件");
    });
    EXPECT_EQ(ExportTable5(state), ExportOutcome::Written);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("轉Excel成功"));
}

}  // namespace
}  // namespace kelvora::excel
