// A failure caused by one work order names it: which work order, and where
// known which field, on the line after the cause, in every table that can
// meet it; a failure of the whole database names none. The export stops
// there and the old workbook stays.
#include "excel/export_criteria.h"
#include "excel/export_run.h"
#include "excel/export_table_two.h"
#include "excel/saved_workbook.h"
#include "excel/table_five.h"
#include "excel/table_three.h"
#include "excel/table_three_one.h"
#include "platform/db/connection.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kelvora::excel {
namespace {

using Db = kelvora::test::TempDatabase;

// 40000 characters of "字".
const std::string kTooLong = "replace(hex(zeroblob(20000)), '0', '字')";

// Three work orders W0001 to W0003 with one payable each.
struct ThreeWorkOrders {
    // A new TempDatabase for each instance: customer C1 and employee E1 for all three orders, plus
    // customer C2, which no order uses until a case moves W0002 to it.
    ThreeWorkOrders()
    {
        db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲'), ('C2', '客戶乙');"
                "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');");
        for (const char* po : {"W0001", "W0002", "W0003"}) {
            db.exec(std::string("insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, AMT1, "
                                "COST, FDATE, REM) values ('") +
                    po + "', '一般', '1131201', 'C1', '', 'E1', '月曆', 'P1', 10, 100, 60, '', '加急')");
            // One payable of 60 from vendor V1 per work order, the same amount as its cost.
            db.exec(std::string("insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values ('") + po +
                    "', '印 刷', 'V1', '甲廠', 60, '')");
        }
    }
    kelvora::test::TempDatabase db;
};

// messages records every message box of a test, and the clock fixes the print date.
class RowFailures : public ::testing::Test {
protected:
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }

    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
};

TEST_F(RowFailures, EachNamesItsWorkOrderAndWhereKnownItsField)
{
    // The cause stands on the first line; each case's text adds the work order and field, then the
    // length.
    const QString tooLong = QStringLiteral("有一格的文字超過Excel一格可存放的 32767 個字，無法轉檔！\n");
    struct Case {
        const char* what;
        int choice;
        // W0001 is written first without fault, so the failure must name W0002 and not the order
        // before it.
        std::function<void(Db&)> arrange;   // makes W0002 fail
        std::function<ExportOutcome(ExportState&)> run;
        const char* title;
        QString text;
    };
    const Case cases[] = {
        {"表五: the product name", query::choice::Brief,
         [](Db& db) { db.exec("update PWORK set [DESC] = " + kTooLong + " where PO = 'W0002'"); }, ExportTable5,
         "表五轉Excel錯誤", tooLong + QStringLiteral("工單：W0002，欄位：DESC\n文字長度：40000 個字")},
        {"表五: the customer's short name", query::choice::Brief,
         [](Db& db) {
             // C2 alone gets the long name, and only W0002 is moved to it, so only W0002's row
             // reaches it.
             db.exec("update CUST set SNAME = " + kTooLong + " where ID = 'C2';"
                     "update PWORK set CUST = 'C2' where PO = 'W0002'");
         },
         ExportTable5, "表五轉Excel錯誤", tooLong + QStringLiteral("工單：W0002，欄位：SNAME\n文字長度：40000 個字")},
        {"表二: the remark", query::choice::CostList1,
         [](Db& db) {
             // Remarks are printed in this case only, so the REM column is exported.
             query::criteria().PrintRemarks = true;
             db.exec("update PWORK set REM = " + kTooLong + " where PO = 'W0002'");
         },
         ExportTable2, "表二轉Excel錯誤", tooLong + QStringLiteral("工單：W0002，欄位：REM\n文字長度：40003 個字")},
        {"表二: a vendor's short name", query::choice::CostList1,
         [](Db& db) { db.exec("update VENDERAC set SVENDER = " + kTooLong + " where PO = 'W0002'"); }, ExportTable2,
         "表二轉Excel錯誤", tooLong + QStringLiteral("工單：W0002，欄位：SVENDER\n文字長度：40000 個字")},
        {"表二: the vendor read", query::choice::CostList1,
         [](Db& db) {
             // The payables of W0002 cannot be read: the database fails on them.
             db.exec("drop view Kelvora1;"
                     "create view Kelvora1 as select PO, VENDER, SVENDER, "
                     "case when PO = 'W0002' then abs(-9223372036854775808) else [SUM] end as [SUM], "
                     "PDATE, KIND, [DESC], QTY, PRICE, ID from VENDERAC");
         },
         ExportTable2, "表二轉Excel錯誤",
         QStringLiteral("資料庫作業失敗，請通知系統管理員！\n工單：W0002\ninteger overflow")},
        {"表三: the product code", query::choice::CostList2,
         [](Db& db) { db.exec("update PWORK set CODE = " + kTooLong + " where PO = 'W0002'"); }, ExportTable3,
         "表三轉Excel錯誤", tooLong + QStringLiteral("工單：W0002，欄位：CODE\n文字長度：40003 個字")},
        {"表三之一: the product name", query::choice::CostList2,
         [](Db& db) { db.exec("update PWORK set [DESC] = " + kTooLong + " where PO = 'W0002'"); }, ExportTable3_1,
         "表三之一轉Excel錯誤", tooLong + QStringLiteral("工單：W0002，欄位：DESC\n文字長度：40000 個字")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh database per case, so one case's arrange step never reaches the next.
        ThreeWorkOrders shop;
        test::resetForExport(c.choice, "宏遠印刷");
        // Set after resetForExport, which readies the criteria and company name for the table
        // chosen.
        startup::shared().ConnectionString = shop.db.connectionString();
        c.arrange(shop.db);
        // Every case saves under the same name, each in its own database folder.
        const std::string path = (std::filesystem::path(shop.db.folder()) / "成本分析一覽表-1131214.xlsx").string();
        test::writeOldWorkbook(path);
        // The member recorder spans the whole test, so messages of the previous case are cleared.
        messages.messages.clear();

        ExportState state;
        state.ExcelFilePath = path;
        EXPECT_EQ(c.run(state), ExportOutcome::Failed);
        // Exactly one message: the export stops at W0002 and shows nothing more.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, c.text) << messages.messages[0].text.toStdString();
        EXPECT_EQ(messages.messages[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
        // The failed export must leave the old workbook in place.
        EXPECT_EQ(test::readFile(path), "old workbook");
    }
}

// Another program holds the database while table two reads the vendors:
// the database is at fault, not the work order read when it struck.
TEST_F(RowFailures, ADatabaseLockedDuringTableTwoNamesNoWorkOrder)
{
    ThreeWorkOrders shop;
    test::resetForExport(query::choice::CostList1, "宏遠印刷");
    startup::shared().ConnectionString = shop.db.connectionString();
    const std::string path = (std::filesystem::path(shop.db.folder()) / "表二.xlsx").string();
    test::writeOldWorkbook(path);

    // A second connection to the same database, standing for the other program.
    db::Connection other(shop.db.connectionString());
    TableExport table = Table2Export();
    // The original fill is copied into the capture before table.fill is replaced, so the wrapper
    // calls it and not itself; the exclusive lock is taken right before the vendors are read.
    table.fill = [fill = table.fill, &other](ExportRunContext& run) {
        other.execute("begin exclusive");
        fill(run);
    };
    ExportState state;
    state.ExcelFilePath = path;
    EXPECT_EQ(runExport(table, state), ExportOutcome::Failed);
    // The lock is held until the export has returned, then released.
    other.execute("rollback");
    ASSERT_EQ(messages.messages.size(), 1u);
    const QString text = messages.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！\n"))) << text.toStdString();
    // No 工單 line: the lock is blamed on the database, not on the row being read.
    EXPECT_FALSE(text.contains(QStringLiteral("工單："))) << text.toStdString();
    EXPECT_EQ(test::readFile(path), "old workbook");
}

}  // namespace
}  // namespace kelvora::excel
