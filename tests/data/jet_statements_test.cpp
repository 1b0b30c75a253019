// The program's own statement shapes (Jet SQL, through the database layer)
// on a sample database: the tables and views have the columns, the column
// orders and the case rules that those statements need.
#include "platform/db/connection.h"
#include "sample_database.h"
#include "test_sqlite.h"

#include <gtest/gtest.h>

namespace kelvora::datatest {
namespace {

// gtest builds a fresh fixture for each test, so each test gets its own 300-order sample database
// in its own temporary folder and can change data without affecting the others.
class JetStatementsTest : public ::testing::Test {
protected:
    JetStatementsTest() : folder_("kelvora-jet-statements")
    {
        sample::SampleOptions options;
        options.outPath = folder_.file("TOLM.mdb");
        // A fixed today keeps the sample's dates, and so the year counts asserted below, the same
        // on every run.
        options.today = {2025, 6, 30};
        options.orders = 300;
        options.host = "PC01";
        options.user = "mary";
        options.dataDir = KELVORA_DATA_DIR;
        sample::writeSampleDatabase(options);
        connection_.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + options.outPath
                         + ";Jet OLEDB:Database Password=tavo5827tavo5827");
    }

    TempFolder folder_;
    db::Connection connection_;
};

TEST_F(JetStatementsTest, CostRepairLeavesNothingToRepair)
{
    const std::string find = "select PWORK.PO, Kelvora2.[SUM] from [PWORK] inner join [Kelvora2] on PWORK.PO = "
                             "Kelvora2.PO where PWORK.COST <> Kelvora2.[SUM] ";
    db::Recordset wrong = connection_.query(find);
    // This guards against an empty find, which would let the final check pass without repairing
    // anything.
    ASSERT_GT(wrong.recordCount(), 0);
    for (; !wrong.eof(); wrong.moveNext())
        EXPECT_EQ(connection_.execute("update [PWORK] set COST = ? where PO = ? ",
                                      {wrong.field("SUM"), wrong.text("PO")}),
                  1);
    // Each update changed exactly one row, and rerunning the find now returns nothing: every
    // PWORK.COST equals its Kelvora2 sum.
    EXPECT_EQ(connection_.query(find).recordCount(), 0);
}

TEST_F(JetStatementsTest, SameProductRefillFillsTheWorkTableInItsColumnOrder)
{
    // '%%' matches any non-null CUST or SNAME. The count is the baseline for the insert below,
    // which uses the same condition.
    const long long orders = connection_.query("select * from [Kelvora] where (CUST like '%%' or SNAME like '%%')")
                                 .recordCount();
    // The insert names no target columns, so the selected columns must follow Kelvora_tmp's own
    // column order. PKEY is EMPNO and CODE joined by &.
    connection_.execute("insert into [Kelvora_tmp] select ? as PID, EMPNO & CODE as PKEY, EMPNO, NAME, PO, ODATE, "
                        "CODE, [DESC], CUST, SNAME, QTY, PRICE, AMT, [SUM], 利潤 from [Kelvora] "
                        "where (CUST like '%%' or SNAME like '%%')",
                        {"PC01\\mary"});
    // The PID is read back in a different case from the one written, so the rows are found only if
    // the PID comparison ignores case.
    db::Recordset rows = connection_.query("select * from [Kelvora_tmp] where PID = ? order by PO", {"pc01\\MARY"});
    EXPECT_EQ(rows.recordCount(), orders);
    for (; !rows.eof(); rows.moveNext())
        ASSERT_EQ(rows.text("PKEY"), rows.text("EMPNO") + rows.text("CODE")) << rows.text("PO");

    // The check: keys that repeat among this workstation's rows.
    db::Recordset repeated = connection_.query(
        "select [Kelvora_tmp].* from [Kelvora_tmp] inner join (select PKEY from [Kelvora_tmp] where PID = ? "
        "group by PKEY having count(*) > 1) as tmp on [Kelvora_tmp].PKEY = tmp.PKEY where [Kelvora_tmp].PID = ? "
        "order by [Kelvora_tmp].EMPNO, [Kelvora_tmp].CODE, [Kelvora_tmp].PO ",
        {"PC01\\mary", "PC01\\mary"});
    // The sample repeats product codes per salesperson, so the duplicate-key check must find rows.
    EXPECT_GT(repeated.recordCount(), 0);
}

TEST_F(JetStatementsTest, VendorTotalsOverTheWorkTable)
{
    // The dates are seven-character ROC texts covering year 114.
    db::Recordset orders = connection_.query("select * from [Kelvora] where ODATE between '1140101' and '1141231'");
    ASSERT_GT(orders.recordCount(), 0);
    for (; !orders.eof(); orders.moveNext())
        connection_.execute("insert into Kelvora_tmp1 (IDUSER, PO, EMPNO) values (?, ?, ?)",
                            {"PC01\\mary", orders.text("PO"), orders.text("EMPNO")});
    // val turns [SUM] into a number before summing. Purchases are left out, and a group survives
    // if it has a vendor code or a nonzero sum.
    db::Recordset totals = connection_.query(
        "select VENDERAC.VENDER, VENDERAC.SVENDER, sum(val(VENDERAC.[SUM])) as [SUM] "
        "from Kelvora_tmp1 INNER JOIN VENDERAC ON Kelvora_tmp1.PO = VENDERAC.PO "
        "where Kelvora_tmp1.IDUSER = ? and VENDERAC.[KIND] <> '採 購' "
        "group by VENDERAC.VENDER, VENDERAC.SVENDER "
        "having VENDERAC.VENDER <> '' or sum(val(VENDERAC.[SUM])) <> 0 order by VENDERAC.VENDER ",
        {"PC01\\mary"});
    // At least eleven vendor groups must come back.
    EXPECT_GT(totals.recordCount(), 10);
    for (; !totals.eof(); totals.moveNext())
        EXPECT_NE(totals.text("SVENDER"), "文具批發");  // a purchase vendor only
}

TEST_F(JetStatementsTest, TurnoverRebuildInsertsOneZeroRowPerYear)
{
    std::string zeros;
    for (char block : {'P', 'Q', 'C'})
        for (int m = 1; m <= 12; ++m)
            zeros += std::string(", 0 as ") + block + (m < 10 ? "0" : "") + std::to_string(m);
    connection_.execute("insert into [營業額總表_暫存] select distinct left(ODATE,3) as 年度" + zeros
                        + " from Kelvora where left(ODATE,3) between '113' And '115' ");
    db::Recordset years = connection_.query("select * from 營業額總表_暫存 order by 年度");
    ASSERT_EQ(years.recordCount(), 2);  // the sample runs from 112 to 114
    EXPECT_EQ(years.text("年度"), "113");
    // 37 columns are 年度 plus 36 month columns. 年度 is column 0 and P01–P12 are 1–12, so Q01 sits at
    // 13 and C01 at 25, after Q12 at 24.
    EXPECT_EQ(years.fieldCount(), 37);
    EXPECT_EQ(years.fieldNames()[13], "Q01");
    EXPECT_EQ(years.fieldNames()[25], "C01");
}

TEST_F(JetStatementsTest, StartUpReadsFindTheWorkstationAndTheUser)
{
    EXPECT_EQ(connection_.query("select * from [SYSLOAD] where ID = ? and COMPUTER = ? ", {"PC01\\mary", "PC01"})
                  .recordCount(),
              1);
    db::Recordset user = connection_.query("select * from [使用者資料明細] where 使用者 = ?", {"mary"});
    ASSERT_EQ(user.recordCount(), 1);
    // The rights text is exactly 20 characters long.
    EXPECT_EQ(user.text("成本分析細部").size(), 20u);
    db::Recordset employee = connection_.query("select * from [EMPLOYEE] where ID = ?", {"a01"});
    ASSERT_EQ(employee.recordCount(), 1);
    EXPECT_EQ(employee.text("GROUP"), "業一");
    EXPECT_EQ(employee.text("GROUP1"), "業二");
    db::Recordset kinds = connection_.query(
        "select * from [PHRASE] where KIND = 'Q-工單類別' and ITEM = '類別' order by ID");
    // The kinds are ordered by ID, and the first one's DESC is 新版.
    EXPECT_EQ(kinds.recordCount(), 5);
    EXPECT_EQ(kinds.text("DESC"), "新版");
    for (const char* table : {"COMPANY", "COMPANY1", "COMPANY2", "SYSTEM", "SYSTEM1", "SYSOS", "啟用發送EAMIL"})
        EXPECT_EQ(connection_.query(std::string("select * from [") + table + "] ").recordCount(), 1) << table;
    // This user has no SYSUSER1 row for the Kelvora function.
    EXPECT_EQ(connection_.query("select top 1 * from [SYSUSER1] where ID = ? and FUNC = ? ", {"PC01\\mary", "Kelvora"})
                  .recordCount(),
              0);
}

TEST_F(JetStatementsTest, OwnRecordsTermsNameTheGroupColumnsThroughTheView)
{
    // A row is kept if it has the own salesperson, a customer assigned to that salesperson, or
    // either group column equal to the user's group.
    const std::string own = "select * from [Kelvora] where (EMPNO = 'S04' or CUST in (select ID from [CUSTE] "
                            "where EMPNO ='S04' group by ID)  or [GROUP] = '業二'  or [GROUP19] = '業二' ) ";
    const int seen = connection_.query(own).recordCount();
    // The terms must widen the salesperson-only set yet still exclude some rows.
    EXPECT_GT(seen, connection_.query("select * from [Kelvora] where EMPNO = 'S04'").recordCount());
    EXPECT_LT(seen, connection_.query("select * from [Kelvora]").recordCount());
}

} // namespace
} // namespace kelvora::datatest
