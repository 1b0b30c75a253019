// The saved queries over a few hand-made rows: one row per work order,
// profit and margins, keys without case, and the work tables' insert order.
#include "test_sqlite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvora::datatest {
namespace {

// Each test gets a new database built from the schema, with two customers, C1 and C2, and one
// salesperson, S1.
class ViewsTest : public ::testing::Test {
protected:
    ViewsTest() : folder_("kelvora-views-test")
    {
        // The schema is built through its own connection, which is closed before db_ opens the
        // file again.
        createSchemaDatabase(folder_.file("TOLM.mdb"));
        db_ = std::make_unique<TestDb>(folder_.file("TOLM.mdb"));
        db_->exec("insert into CUST (ID, SNAME) values ('C1', '嘉禾食品'), ('C2', '綠野電子');"
                  "insert into EMPLOYEE (ID, NAME, ODATE, [GROUP], GROUP19) values ('S1', '陳志明', '', '業一', 'X');");
    }

    void addOrder(const std::string& po, Param cust, Param empno, double amt1, Param cost)
    {
        // rows is used for the insert because exec takes no parameters. The result it returns is
        // empty.
        db_->rows("insert into PWORK (PO, CUST, EMPNO, AMT1, COST) values (?,?,?,?,?)",
                  {po, cust, empno, amt1, cost});
    }

    TempFolder folder_;
    std::unique_ptr<TestDb> db_;
};

TEST_F(ViewsTest, EveryWorkOrderOnceWithOrWithoutCustomerAndSalesperson)
{
    addOrder("W1", std::string("C1"), std::string("S1"), 100, 80.0);
    addOrder("W2", std::string(""), std::string(""), 100, 80.0);     // no customer, no salesperson
    addOrder("W3", Param{}, Param{}, 100, 80.0);                     // both left null
    addOrder("W4", std::string("C9"), std::string("S9"), 100, 80.0); // codes that name nobody

    // The null marker keeps a null column apart from an empty string.
    const auto rows = db_->rows("select PO, SNAME, NAME, [GROUP], GROUP19 from Kelvora order by PO", {}, true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"W1", "嘉禾食品", "陳志明", "業一", "X"}));
    // W2, W3 and W4 each still give one row. A missing match leaves the customer name, the
    // salesperson name and the group null, whether the code is empty, null or unknown.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(rows[i][1], "<null>") << rows[i][0];
        EXPECT_EQ(rows[i][2], "<null>") << rows[i][0];
        EXPECT_EQ(rows[i][3], "<null>") << rows[i][0];
    }
}

TEST_F(ViewsTest, ProfitAndMarginsWithZeroBases)
{
    struct Case {
        const char* po;
        double sales;
        Param cost;
        const char* profit;     // "<null>" when unknown
        double onSales;
        double onCost;
    };
    // Profit is sales minus cost. Each margin divides the profit by the absolute value of its base
    // and gives 0 when the base is 0. W1 gives 200/1000 = 20 and 200/800 = 25, and W5 gives
    // -200/1000 = -20 and -200/800 = -25.
    const Case cases[] = {
        {"W1", 1000, 800.0, "200", 20, 25},
        {"W2", 0, 500.0, "-500", 0, -100},         // a free proof: no sales
        {"W3", 1000, 0.0, "1000", 100, 0},         // no payables
        {"W4", 0, 0.0, "0", 0, 0},
        {"W5", -1000, -800.0, "-200", -20, -25},   // a credit: the base is taken without its sign
        {"W6", 1000, 1250.0, "-250", -25, -20},    // a loss
        {"W7", 1000, Param{}, "<null>", 0, 0},     // cost never stored
    };
    for (const Case& c : cases)
        addOrder(c.po, std::string("C1"), std::string("S1"), c.sales, c.cost);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.po);
        const auto row = db_->rows("select 利潤, 毛利百分比, 毛利百分比1 from Kelvora where PO = ?",
                                   {std::string(c.po)}, true);
        ASSERT_EQ(row.size(), 1u);
        // A null cost leaves the profit null, while the margin on cost still reads 0.
        if (std::string(c.profit) == "<null>") {
            EXPECT_EQ(row[0][0], "<null>");
            EXPECT_EQ(row[0][2], "0");
            continue;
        }
        EXPECT_DOUBLE_EQ(std::stod(row[0][0]), std::stod(c.profit));
        EXPECT_NEAR(std::stod(row[0][1]), c.onSales, 1e-9);
        EXPECT_NEAR(std::stod(row[0][2]), c.onCost, 1e-9);
    }
}

TEST_F(ViewsTest, KeysMatchWithoutCase)
{
    // W0001 is stored with lower-case customer and salesperson codes, and its payables below use
    // lower-case work-order and vendor codes.
    addOrder("W0001", std::string("c1"), std::string("s1"), 100, 60.0);
    addOrder("W0002", std::string("C2"), std::string("S1"), 100, 60.0);
    db_->exec("insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values"
              " ('w0001', '印 刷', 'V1', '鴻圖印刷', 40, ''), ('W0001', '紙 品', 'v2', '長春紙業', 20, '1150101');");

    // Joins inside the view ignore case: a lower-case code finds its customer.
    EXPECT_EQ(db_->text("select SNAME from Kelvora where PO = 'W0001'"), "嘉禾食品");
    EXPECT_EQ(db_->text("select NAME from Kelvora where PO = 'W0001'"), "陳志明");
    // Comparisons through the view ignore case too.
    EXPECT_EQ(db_->number("select count(*) from Kelvora where PO = ?", {std::string("w0001")}), 1);
    // Only W0001 matches C1, through its stored c1.
    EXPECT_EQ(db_->number("select count(*) from Kelvora where CUST = ?", {std::string("C1")}), 1);
    // Both orders fall within a range that is given in lower case.
    EXPECT_EQ(db_->number("select count(*) from Kelvora where PO between 'w0001' and 'w0002'"), 2);
    EXPECT_EQ(db_->number("select count(*) from Kelvora1 where PO = 'W0001' and VENDER = 'V2'"), 1);
    // Payables keyed in another case still add up to one work order.
    EXPECT_EQ(db_->number("select count(*) from Kelvora2"), 1);
    EXPECT_EQ(db_->text("select PWORK.PO from PWORK inner join Kelvora2 on PWORK.PO = Kelvora2.PO"), "W0001");
    EXPECT_DOUBLE_EQ(db_->real("select [SUM] from Kelvora2 where PO = 'W0001'"), 60);
}

TEST_F(ViewsTest, PayablesOfEveryKindReachKelvora1AndKelvora2)
{
    addOrder("W1", std::string("C1"), std::string("S1"), 1000, 0.0);
    db_->exec("insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values"
              " ('W1', '印 刷', 'V1', '鴻圖印刷', 300, ''),"
              " ('W1', '採 購', 'V2', '文具批發', 200, '1150105'),"
              " ('W1', '其 它', '', '', 0, '');");
    // Kelvora1 keeps each payable row, including the zero row that has no vendor.
    EXPECT_EQ(db_->number("select count(*) from Kelvora1 where PO = 'W1'"), 3);
    // Kelvora2 sums the rows of every kind: 300 + 200 + 0 = 500.
    EXPECT_DOUBLE_EQ(db_->real("select [SUM] from Kelvora2 where PO = 'W1'"), 500);
    // The cost repair's statement finds the stored cost that differs.
    EXPECT_EQ(db_->text("select Kelvora2.[SUM] from [PWORK] inner join [Kelvora2] on PWORK.PO = Kelvora2.PO"
                        " where PWORK.COST <> Kelvora2.[SUM]"),
              "500.0");
}

TEST_F(ViewsTest, WorkTablesTakeInsertsWithoutColumnLists)
{
    db_->exec("insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT, AMT1, COST)"
              " values ('W1', '新版', '1150105', 'C1', 'S1', '名片', 'P-01', 10, 300, 3000, 3000, 1200);");
    // The insert has no column list, so it depends on Kelvora_tmp's columns standing in this
    // order. ifnull keeps a null EMPNO or CODE from making the whole PKEY null.
    db_->exec("insert into [Kelvora_tmp] select 'PC01\\mary' as PID, ifnull(EMPNO, '') || ifnull(CODE, '') as PKEY,"
              " EMPNO, NAME, PO, ODATE, CODE, [DESC], CUST, SNAME, QTY, PRICE, AMT, [SUM], 利潤 from [Kelvora]");
    // PKEY joins EMPNO and CODE into S1P-01, and 利潤 is 3000 - 1200 = 1800. Reals read with .0, as
    // SQLite writes them.
    EXPECT_EQ(db_->rows("select PID, PKEY, EMPNO, NAME, PO, ODATE, CODE, [DESC], CUST, SNAME, QTY, PRICE, AMT,"
                        " [SUM], 利潤 from Kelvora_tmp"),
              (std::vector<std::vector<std::string>>{{"PC01\\mary", "S1P-01", "S1", "陳志明", "W1", "1150105", "P-01",
                                                      "名片", "C1", "嘉禾食品", "10.0", "300.0", "3000.0", "1200.0",
                                                      "1800.0"}}));

    // Builds the 36 month columns P01..P12, Q01..Q12 and C01..C12. All are 0 except P01 = 7, so a
    // value that lands in the wrong column shows up.
    std::string zeros;
    for (char block : {'P', 'Q', 'C'})
        for (int m = 1; m <= 12; ++m)
            zeros += std::string(", ") + (block == 'P' && m == 1 ? "7" : "0") + " as " + block + (m < 10 ? "0" : "")
                + std::to_string(m);
    // substr takes the first three characters of ODATE, 115 from 1150105, and distinct leaves one
    // row per year.
    db_->exec("insert into [營業額總表_暫存] select distinct substr(ODATE, 1, 3) as 年度" + zeros + " from Kelvora");
    EXPECT_EQ(db_->text("select P01 from 營業額總表_暫存 where 年度 = '115'"), "7");
    // A row added with its year only keeps zeros in its months.
    db_->exec("insert into 營業額總表_暫存 (年度) values ('114')");
    EXPECT_EQ(db_->rows("select C12, Q06, P01 from 營業額總表_暫存 where 年度 = '114'"),
              (std::vector<std::vector<std::string>>{{"0", "0", "0"}}));
    // One year column plus three blocks of twelve months gives 37 columns.
    EXPECT_EQ(db_->number("select count(*) from pragma_table_info('營業額總表_暫存')"), 37);
}

} // namespace
} // namespace kelvora::datatest
