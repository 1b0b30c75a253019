// Table two over a real database file: the selection's order with and
// without paging by salesperson, the vendor query (its order, its filter,
// confirmed amounts), the workbook read back by a spreadsheet reader
// (landscape A4), the failures, and the road from the main window.
#include "excel/excel_outputs.h"
#include "excel/export_dialog.h"
#include "excel/export_run.h"
#include "excel/export_table_two.h"
#include "excel/saved_workbook.h"
#include "excel/table_two_fixture.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "query/main_window.h"
#include "query/modal_dialog_driver.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "support/temp_database.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace kelvora::excel {
namespace {

namespace fs = std::filesystem;

// The saved workbook as the spreadsheet reader of the export tests sees it.
QJsonObject readBack(const std::string& path) { return test::readWorkbook(path); }

class Table2Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetForCostList1();
        startup::shared().ConnectionString = db.connectionString();
        db.exec(
            "insert into CUST (ID, SNAME) values ('C1', '客戶甲');"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一'), ('E2', '業務二');"
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], QTY, PRICE, AMT1, COST, FDATE, "
            "  發票號碼, REM) values "
            "('W0001', '一般', '1131201', 'C1', '', 'E2', '月曆', 5000, 1.25, 1000, 750, '', '0012', '加急'),"
            "('W0002', '一般', '1131202', 'C1', '', 'E1', '卡片', 3, 10, 100, 1000, '', '', ''),"
            "('W0003', '急件', '1131203', 'C1', '', 'E1', '海報', 0, 0, 0, 0, '', '1-2', null);"
            // W0001's payables, stored out of code order; one line without a
            // vendor and amount is left out, one without a vendor is kept.
            "insert into VENDERAC (PO, VENDER, SVENDER, [SUM], PDATE) values "
            "('W0001', 'V30', '丙廠', 200, ''),"
            "('W0001', 'V10', '甲廠', 1500, '1131205'),"
            "('W0001', '', '', 0, ''),"
            "('W0001', '', '雜支', 50, null),"
            "('W0001', 'V20', '0012', 1234.5, '  '),"
            "('W0002', 'V10', '甲廠', 1000, '1131206');");
        state.ExcelFilePath = (fs::path(db.folder()) / "成本分析一覽表-1131214.xlsx").string();
    }
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }

    kelvora::test::TempDatabase db;
    ExportState state;
    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
};

TEST_F(Table2Export, WritesTheWorkbookInWorkOrderOrder)
{
    query::criteria().PrintRemarks = true;
    ASSERT_EQ(ExportTable2(state), ExportOutcome::Written);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("轉Excel成功"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("檔案存放在：") + QString::fromStdString(state.ExcelFilePath));

    const QJsonObject book = readBack(state.ExcelFilePath);
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    auto cell = [&](const char* address) { return cells.value(QString::fromLatin1(address)).toObject(); };
    auto value = [&](const char* address) { return cell(address).value(QStringLiteral("value")); };

    EXPECT_EQ(value("A1").toString(), QStringLiteral("宏遠印刷 - 成本分析(含異常)"));
    EXPECT_EQ(value("O2").toString(), QStringLiteral("頁       次：1"));
    EXPECT_EQ(value("A3").toString(), QStringLiteral("工 單 單 號"));
    // W0001 first (PO order): its vendors by code, the empty-vendor line
    // with an amount first; confirmed amounts in parentheses.
    EXPECT_EQ(value("B4").toString(), QStringLiteral("W0001"));
    EXPECT_EQ(value("E4").toDouble(), 1000);
    EXPECT_EQ(value("P4").toDouble(), 33.33);
    const char* names[] = {"雜支", "甲廠", "0012", "丙廠"};
    const char* amounts[] = {"50", "(1500)", "1234.5", "200"};
    const char* columns[] = {"H", "I", "J", "K"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(value((std::string(columns[i]) + "4").c_str()).toString(), QString::fromUtf8(names[i])) << i;
        EXPECT_EQ(value((std::string(columns[i]) + "5").c_str()).toString(), QString::fromUtf8(amounts[i])) << i;
    }
    EXPECT_FALSE(cells.contains(QStringLiteral("L4")));
    // Texts that look like numbers stay texts.
    EXPECT_EQ(value("A5").toString(), QStringLiteral("0012"));
    EXPECT_EQ(value("C5").toString(), QStringLiteral("數量：5,000") + QString(25, QLatin1Char(' ')) + QStringLiteral("單價：1.25"));
    EXPECT_EQ(value("E5").toString(), QStringLiteral("成本單價：0.15"));
    EXPECT_EQ(value("P5").toString(), QStringLiteral("業務二"));
    // The remark on row 6, merged over A:G, with the border under it.
    EXPECT_EQ(value("A6").toString(), QStringLiteral("備註：加急"));
    EXPECT_TRUE(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("A6:G6")));
    EXPECT_EQ(cell("A6").value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(value("B7").toString(), QStringLiteral("W0002"));
    EXPECT_EQ(value("H8").toString(), QStringLiteral("(1000)"));
    EXPECT_EQ(value("E8").toString(), QStringLiteral("成本單價：333.333"));
    EXPECT_EQ(value("B9").toString(), QStringLiteral("W0003"));
    EXPECT_EQ(value("A10").toString(), QStringLiteral("1-2"));
    EXPECT_EQ(value("E10").toString(), QStringLiteral("成本單價：0"));
    // The footer.
    EXPECT_EQ(value("A11").toString(), QStringLiteral("筆數： 3"));
    EXPECT_EQ(value("D11").toString(), QStringLiteral("總價合計： 1100"));
    EXPECT_EQ(value("E11").toString(), QStringLiteral("成本合計： 1750"));
    EXPECT_EQ(value("I11").toString(), QStringLiteral("利潤合計： -650"));
    EXPECT_EQ(value("O11").toDouble(), -37.14);
    EXPECT_EQ(cell("A11").value(QStringLiteral("font")).toArray()[1].toDouble(), 12);
    EXPECT_EQ(cell("A11").value(QStringLiteral("bottom")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(value("A12").toString(), QStringLiteral("※說明：廠商名稱(    )代表已確認。"));
    EXPECT_EQ(book.value(QStringLiteral("max_row")).toInt(), 12);

    // Landscape A4, one centimetre margins, header and footer margins of 0.
    test::expectA4OneCentimetreMargins(book, true);
    const QJsonObject widths = book.value(QStringLiteral("widths")).toObject();
    EXPECT_NEAR(widths.value(QStringLiteral("D")).toDouble(), 28, 1);
}

// Two work orders whose numbers differ by a trailing blank: each shows its
// own payables, read by its number as stored (as table three reads them).
TEST_F(Table2Export, EachWorkOrderShowsThePayablesOfItsNumberAsStored)
{
    db.exec("insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], QTY, PRICE, AMT1, COST, FDATE) values "
            "('W07', '一般', '1131204', 'C1', '', 'E1', '卡片', 1, 100, 100, 100, ''),"
            "('W07 ', '一般', '1131204', 'C1', '', 'E1', '信封', 1, 300, 300, 300, '');"
            "insert into VENDERAC (PO, VENDER, SVENDER, [SUM], PDATE) values "
            "('W07', 'V10', '甲廠', 100, ''), ('W07 ', 'V40', '丁廠', 300, '');");
    ASSERT_EQ(ExportTable2(state), ExportOutcome::Written);
    const QJsonObject cells = readBack(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
    auto value = [&](const std::string& address) {
        return cells.value(QString::fromStdString(address)).toObject().value(QStringLiteral("value"));
    };
    // After W0001 to W0003 (rows 4 to 9): "W07" on row 10, "W07 " on row 12.
    EXPECT_EQ(value("B10").toString(), QStringLiteral("W07"));
    EXPECT_EQ(value("D10").toString(), QStringLiteral("卡片"));
    EXPECT_EQ(value("H10").toString(), QStringLiteral("甲廠"));
    EXPECT_EQ(value("H11").toString(), QStringLiteral("100"));
    EXPECT_EQ(value("B12").toString(), QStringLiteral("W07"));
    EXPECT_EQ(value("D12").toString(), QStringLiteral("信封"));
    EXPECT_EQ(value("H12").toString(), QStringLiteral("丁廠"));
    EXPECT_EQ(value("H13").toString(), QStringLiteral("300"));
}

TEST_F(Table2Export, PagedBySalespersonInSalespersonOrder)
{
    query::criteria().PageBySalesperson = 2;
    ASSERT_EQ(ExportTable2(state), ExportOutcome::Written);
    const QJsonObject cells = readBack(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
    auto value = [&](const char* address) {
        return cells.value(QString::fromLatin1(address)).toObject().value(QStringLiteral("value"));
    };
    // E1's W0002 and W0003, their footer, then E2's W0001 on its own page 1.
    EXPECT_EQ(value("A2").toString(), QStringLiteral("業　　務：業務一"));
    EXPECT_EQ(value("D2").toString(), QStringLiteral("工單日期：～999/99/99"));
    EXPECT_EQ(value("B4").toString(), QStringLiteral("W0002"));
    EXPECT_FALSE(cells.contains(QStringLiteral("P5")));   // no name on the second row
    EXPECT_EQ(value("B6").toString(), QStringLiteral("W0003"));
    EXPECT_EQ(value("A8").toString(), QStringLiteral("筆數： 2"));
    EXPECT_EQ(value("A30").toString(), QStringLiteral("業　　務：業務二"));
    EXPECT_EQ(value("O30").toString(), QStringLiteral("頁       次：1"));
    EXPECT_EQ(value("B32").toString(), QStringLiteral("W0001"));
    EXPECT_EQ(value("A34").toString(), QStringLiteral("筆數： 1"));
}

TEST_F(Table2Export, NoDataAndFailures)
{
    test::writeOldWorkbook(state.ExcelFilePath);
    auto oldFile = [&] { return test::readFile(state.ExcelFilePath); };
    query::criteria().PoFrom = "X";
    EXPECT_EQ(ExportTable2(state), ExportOutcome::NoData);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("資料庫中沒有符合條件的資料!"));
    EXPECT_EQ(oldFile(), "old workbook");

    // The vendor query fails: the table's error title, the old file kept,
    // the password nowhere in the message.
    query::criteria().PoFrom.clear();
    db.exec("drop view Kelvora1");
    EXPECT_EQ(ExportTable2(state), ExportOutcome::Failed);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].title, QStringLiteral("表二轉Excel錯誤"));
    EXPECT_EQ(messages.messages[1].icon, ui::MessageIcon::Critical);
    EXPECT_FALSE(messages.messages[1].text.contains(QString::fromLatin1(kelvora::test::TempDatabase::password())));
    EXPECT_EQ(oldFile(), "old workbook");
}

// 成本分析1 on the main window, 轉Excel檔, 開始轉檔: a workbook at the path,
// with and without 依業務跳頁.
TEST_F(Table2Export, FromTheMainWindowToAWorkbook)
{
    startup::SharedValues& sv = startup::shared();
    sv.WorkstationId = "PC1\\ann";
    sv.CostRightsLoaded = true;
    sv.ExcelFolder = db.folder();
    db.exec("insert into COMPANY (COMPANY) values ('宏遠印刷');");
    query::OutputRegistry::instance().clear();
    registerExcelOutputs();
    query::OutputRun run;
    query::setOutputRunner(&run);
    const std::string path = db.folder() + "/成本分析一覽表-1131214.xlsx";

    for (bool bySalesperson : {false, true}) {
        SCOPED_TRACE(bySalesperson);
        fs::remove(path);
        messages.messages.clear();
        {
            query::MainWindow window;
            window.setProgramEnd([](bool) {});
            window.show();
            const auto& c = window.controls();
            c.sopt查詢條件[1]->click();
            c.chk依業務跳頁->setChecked(bySalesperson);
            ASSERT_TRUE(c.ssc轉Excel檔->isEnabled());
            bool dialogSeen = false;
            query::testing::whenModal<ExportDialog>([&](ExportDialog* dialog) {
                dialogSeen = true;
                dialog->controls().txt存放Excel檔路徑->setText(QString::fromStdString(path));
                dialog->controls().scmd開始->click();
                dialog->controls().scmd離開->click();
            });
            c.ssc轉Excel檔->click();
            EXPECT_TRUE(dialogSeen);
        }
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().title, QStringLiteral("轉Excel成功")) << messages.messages.back().text.toStdString();
        const QJsonObject cells = readBack(path).value(QStringLiteral("cells")).toObject();
        auto value = [&](const char* address) {
            return cells.value(QString::fromLatin1(address)).toObject().value(QStringLiteral("value")).toString();
        };
        EXPECT_EQ(value("B4"), bySalesperson ? QStringLiteral("W0002") : QStringLiteral("W0001"));
        EXPECT_EQ(value("A2").startsWith(QStringLiteral("業　　務：")), bySalesperson);
    }
    query::setOutputRunner(nullptr);
    query::OutputRegistry::instance().clear();
}

}  // namespace
}  // namespace kelvora::excel
