// Tables three and three-one through the run frame: the workbook saved and
// read back by a spreadsheet reader, the table the company name chooses,
// and payables that cannot be read.
#include "excel/table_choice.h"
#include "excel/saved_workbook.h"
#include "excel/table_three_fixture.h"
#include "platform/ui/user_messages.h"
#include "support/failing_category_source.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

namespace kelvora::excel {
namespace {

namespace fs = std::filesystem;

using test::readFile;
using test::readWorkbook;

// Each test gets its own temporary database, export state and message recorder. Members are built
// before SetUp runs, so `data.db` already exists when SetUp takes its connection string and
// folder. The tests read back the recorded messages to check what the export told the user.
class TableThreeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Report choice 2 with 宏遠印刷 as the printed company name; the title assertions below expect
        // exactly this name.
        test::resetForCostList2();
        startup::shared().ConnectionString = data.db.connectionString();
        // The workbook is saved in the temporary database's folder. Every test and every loop pass
        // saves to this one path, and each reads the file back from it.
        state.ExcelFilePath = (fs::path(data.db.folder()) / "成本分析一覽表-1131214.xlsx").string();
    }
    void TearDown() override
    {
        // Tests change CompanyName and the criteria, so both are reset here to keep one test's
        // settings out of the next.
        query::resetCriteria();
        startup::resetShared();
    }
    // Puts a workbook at the target path first, so a test that calls it checks that the export
    // succeeds when a file is already there.
    void writeOldWorkbook() { test::writeOldWorkbook(state.ExcelFilePath); }

    test::Table3Database data;
    ExportState state;
    ui::ScopedRecordedMessages messages;
};

TEST_F(TableThreeRun, WritesTheWorkbookThatASpreadsheetReaderOpens)
{
    // Table three holds 12 work orders a page, so the 13th starts page two at row 29.
    data.addNumberedOrders(13);   // two pages
    // The kind has a leading blank and trims to 印 前, so this amount lands in H5, the second row of
    // W0001.
    data.addPayable("W0001", " 印 前", "1500.5");
    writeOldWorkbook();
    EXPECT_EQ(ExportTable3(state), ExportOutcome::Written);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("檔案存放在：") + QString::fromStdString(state.ExcelFilePath));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("轉Excel成功"));

    // readWorkbook returns the saved file as JSON. It gives the cells by address with value, type,
    // number format, font, alignment and borders, plus the sheet count, merges, row heights and
    // page setup.
    const QJsonObject book = readWorkbook(state.ExcelFilePath);
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    auto cell = [&](const char* address) { return cells.value(QString::fromLatin1(address)).toObject(); };
    auto value = [&](const char* address) { return cell(address).value(QStringLiteral("value")); };

    EXPECT_EQ(book.value(QStringLiteral("sheets")).toInt(), 1);
    EXPECT_EQ(value("A1").toString(), QStringLiteral("宏遠印刷 - 成本分析"));
    EXPECT_EQ(cell("A1").value(QStringLiteral("font")).toArray(), (QJsonArray{QStringLiteral("標楷體"), 20, true}));
    // No lower bound is set, so nothing stands before ～. The upper bound shows as 999/99/99.
    EXPECT_EQ(value("A2").toString(), QStringLiteral("工單日期：～999/99/99"));
    // Neither profit bound is set, so both sides of ～ are empty.
    EXPECT_EQ(value("Q2").toString(), QStringLiteral("毛利(％)：～"));
    EXPECT_EQ(value("T2").toString(), QStringLiteral("頁       次：1"));
    EXPECT_EQ(value("A3").toString(), QStringLiteral("工  單  單  號"));
    EXPECT_EQ(cell("C3").value(QStringLiteral("top")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(cell("C3").value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(value("B4").toString(), QStringLiteral("W0001"));
    // The work order's amounts stay texts; the category amounts and their
    // totals are numbers shown in whole units, summable in a spreadsheet.
    auto expectCell = [&](const char* address, const char* type, const char* format) {
        EXPECT_EQ(cell(address).value(QStringLiteral("type")).toString(), QString::fromLatin1(type)) << address;
        EXPECT_EQ(cell(address).value(QStringLiteral("number_format")).toString(), QString::fromLatin1(format))
            << address;
    };
    EXPECT_EQ(value("E4").toString(), QStringLiteral("100"));
    expectCell("E4", "s", "General");
    EXPECT_EQ(value("K4").toString(), QStringLiteral("印 刷"));
    // Sales per unit is 100 / 10 = 10. It is shown in parentheses and stays a text cell.
    EXPECT_EQ(value("G5").toString(), QStringLiteral("(10)"));
    expectCell("G5", "s", "General");
    EXPECT_EQ(value("H5").toDouble(), 1500.5);
    expectCell("H5", "n", "#,##0");
    EXPECT_EQ(value("K5").toDouble(), 60);
    expectCell("K5", "n", "#,##0");
    EXPECT_EQ(cell("K5").value(QStringLiteral("horizontal")).toString(), QStringLiteral("right"));
    EXPECT_EQ(cell("A5").value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(cell("B4").value(QStringLiteral("font")).toArray()[1].toDouble(), 10);
    // Row 28 closes page one and stays empty: 3 header rows plus 12 × 2 order rows fill rows 1 to
    // 27.
    EXPECT_FALSE(cells.contains(QStringLiteral("A28")));
    EXPECT_EQ(value("T30").toString(), QStringLiteral("頁       次：2"));
    EXPECT_EQ(value("B32").toString(), QStringLiteral("W0013"));
    EXPECT_EQ(value("A34").toString(), QStringLiteral("加工合計："));
    // Only W0001 has a 印 前 payable, so the H total equals its 1500.5.
    EXPECT_EQ(value("H34").toDouble(), 1500.5);
    expectCell("H34", "n", "#,##0");
    // 13 work orders × 60 of 印 刷 each = 780 in K.
    EXPECT_EQ(value("K34").toDouble(), 780);
    expectCell("I34", "n", "#,##0");
    // A category no work order uses still gets a number cell holding 0.
    EXPECT_EQ(value("I34").toDouble(), 0);
    expectCell("A34", "s", "General");
    EXPECT_EQ(value("A35").toString(), QStringLiteral("筆數： 13"));
    // 13 × 100 = 1,300. The totals in the last row are texts with thousands separators, not
    // numbers.
    EXPECT_EQ(value("H35").toString(), QStringLiteral("總價合計： 1,300"));
    EXPECT_EQ(cell("A35").value(QStringLiteral("bottom")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(cell("A35").value(QStringLiteral("font")).toArray()[1].toDouble(), 12);
    EXPECT_EQ(book.value(QStringLiteral("max_row")).toInt(), 35);

    const QJsonArray merged = book.value(QStringLiteral("merged")).toArray();
    for (const char* area : {"A1:U1", "A2:D2", "T2:U2", "A3:B3", "H3:U3", "A5:C5", "D5:F5", "A29:U29", "H31:U31",
                             "A33:C33", "A35:B35", "D35:F35", "H35:K35", "M35:P35", "R35:U35"})
        EXPECT_TRUE(merged.contains(QString::fromLatin1(area))) << area;
    // Per page 5 header merges, per work order 2, 5 in the totals.
    EXPECT_EQ(merged.size(), 2 * 5 + 13 * 2 + 5);
    // Row 29 is page two's title row. It gets height 23, while other rows keep the default of 20.
    EXPECT_EQ(book.value(QStringLiteral("heights")).toObject().value(QStringLiteral("29")).toDouble(), 23);
    EXPECT_EQ(book.value(QStringLiteral("default_row_height")).toDouble(), 20);

    // Landscape A4, one centimetre margins, header and footer margins of 0.
    test::expectA4OneCentimetreMargins(book, true);
}

// The company name alone picks the table. 大渥岑印刷 contains 渥岑印刷 yet gets table three, so this pins
// down that merely containing the name does not choose three-one.
TEST_F(TableThreeRun, TheCompanyNameChoosesTableThreeOrThreeOne)
{
    data.addNumberedOrders(1);
    struct Case {
        const char* company;
        const char* h3;     // one row of category names in three-one, the long caption in three
        bool hasColumnAA;
    };
    for (const Case& c : {Case{"渥岑印刷", "印 前", true}, Case{"大渥岑印刷", "加", false}}) {
        SCOPED_TRACE(c.company);
        // Each pass clears the recorder, so the size check counts only this pass's messages.
        messages.messages.clear();
        startup::shared().CompanyName = c.company;
        EXPECT_EQ(runChosenExport(state), ExportOutcome::Written);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("轉Excel成功"));
        const QJsonObject cells = readWorkbook(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
        auto value = [&](const char* address) {
            return cells.value(QString::fromLatin1(address)).toObject().value(QStringLiteral("value")).toString();
        };
        EXPECT_EQ(value("A1"), QString::fromUtf8(c.company) + QStringLiteral(" - 成本分析"));
        // Three-one puts the first category name in H3. Table three puts its long spaced caption
        // there, which starts with 加.
        EXPECT_TRUE(value("H3").startsWith(QString::fromUtf8(c.h3)));
        // Only three-one reaches column AA (27); table three stops at U.
        EXPECT_EQ(cells.contains(QStringLiteral("AA3")), c.hasColumnAA);
    }
}

// Payables that cannot be read (the table gone) leave the category cells
// empty; the workbook is written and the user is told under 印表錯誤
// before the success message.
TEST_F(TableThreeRun, UnreadablePayablesAreToldBeforeTheSuccessMessage)
{
    data.addNumberedOrders(2);
    // Without the payables table, reading the category amounts fails for both work orders. The
    // work-order query still works.
    data.db.exec("drop table VENDERAC");
    // Both company names are run, so table three and three-one both go through the same failure.
    for (const char* company : {"宏遠印刷", "渥岑印刷"}) {
        SCOPED_TRACE(company);
        messages.messages.clear();
        writeOldWorkbook();
        startup::shared().CompanyName = company;
        EXPECT_EQ(runChosenExport(state), ExportOutcome::Written);
        // Two messages, in order: the critical read error first, then the success message.
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
        EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("有 2 張工單的分項成本無法讀取")));
        EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("VENDERAC"))) << messages.messages[0].text.toStdString();
        // The error text carries the database's message but must not carry the temporary
        // database's password.
        EXPECT_FALSE(messages.messages[0].text.contains(QString::fromLatin1(kelvora::test::TempDatabase::password())));
        EXPECT_EQ(messages.messages[1].title, QStringLiteral("轉Excel成功"));
        const QJsonObject cells = readWorkbook(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
        // The work-order rows are still written when their category amounts cannot be read.
        EXPECT_TRUE(cells.contains(QStringLiteral("B4")));
        EXPECT_FALSE(cells.contains(QStringLiteral("K5")));   // no amount in the second row of the first work order
    }
}

// One work order among several whose amounts cannot be read.
TEST_F(TableThreeRun, OneUnreadableWorkOrderIsCountedAndTheOthersKeepTheirAmounts)
{
    data.addNumberedOrders(3);
    // Only W0002's category read fails. W0001 and W0003 are read as usual.
    const kelvora::test::ScopedFailingCategoryReads failing({"W0002"});
    EXPECT_EQ(ExportTable3(state), ExportOutcome::Written);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text,
              QStringLiteral("有 1 張工單的分項成本無法讀取，其分項金額空白！\n資料庫作業失敗，請通知系統管理員！\n"
                             "工單：W0002\nambiguous column name: KIND"));
    const QJsonObject cells = readWorkbook(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
    auto number = [&](const char* address) {
        return cells.value(QString::fromLatin1(address)).toObject().value(QStringLiteral("value")).toDouble();
    };
    // Three orders take rows 4 to 9: W0001's amounts are on row 5, W0002's on row 7, W0003's on
    // row 9.
    EXPECT_EQ(number("K5"), 60);
    EXPECT_FALSE(cells.contains(QStringLiteral("K7")));
    EXPECT_EQ(number("K9"), 60);
    // The totals are on rows 10 and 11. K10 adds only the orders that were read: 60 + 60 = 120,
    // not 180.
    EXPECT_EQ(number("K10"), 120);   // the total of the work orders read
}

}  // namespace
}  // namespace kelvora::excel
