/*
 * Tests the Jet SQL dialect in two layers: translateJetSql alone, comparing each Jet statement
 * with the exact SQLite text expected, and whole statements run through a Connection on a
 * temporary database. The JetOnDatabase fixture fills the suite's schema with four work orders
 * whose keys differ in letter case from their customers and salespeople and whose fields are
 * partly null, then opens the connection each test queries. Rows are mostly read back as text per
 * column, so a null field and empty text look alike unless a test checks isNull.
 */
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_dialect.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvora::db;
using kelvora::test::TempDatabase;

// top n is removed and limit n is placed at the end of its own select level, inside the
// parentheses when that level is a subquery.
TEST(JetTranslation, StatementInSqlOut)
{
    // Each case pairs a Jet statement with the SQLite text it must become exactly, spaces and
    // trailing semicolon included.
    struct Case { const char* jet; const char* sqlite; };
    // Anonymous ? placeholders are numbered in order, so the reversed copy of a between reuses
    // them: in the left(ODATE,3) case the bounds become ?1 and ?2 twice and CUST = ? becomes ?3,
    // so the caller still binds three values. Words inside quotes or brackets, such as 'top 3' or
    // [select top 1], are left as they are.
    const Case cases[] = {
        {"select top 1 * from [SYSUSER1] where ID = ? and FUNC = ? ",
         "select * from [SYSUSER1] where ID = ?1 and FUNC = ?2 limit 1 "},
        {"SELECT DISTINCT TOP 5 PO FROM T ORDER BY PO;", "SELECT DISTINCT PO FROM T ORDER BY PO limit 5;"},
        {"select * from (select top 2 PO from T order by PO) as X where PO <> 'top 3' order by PO",
         "select * from (select PO from T order by PO limit 2) as X where PO <> 'top 3' order by PO"},
        {"select EMPNO & CODE as PKEY from T", "select jet_concat(EMPNO, CODE) as PKEY from T"},
        {"select 'a&b' & [x&y] & \"q&\", a & b + 1 & f(c & d) from T",
         "select jet_concat('a&b', [x&y], \"q&\"), jet_concat(a, b + 1, f(jet_concat(c, d))) from T"},
        {"where PO between '' And 'zzz' and KIND like '%%' ",
         "where (PO between '' and 'zzz' or PO between 'zzz' and '') and KIND like '%%' "},
        {"  and (利潤 between -5 and 10) ",
         "  and ((利潤 between -5 and 10 or 利潤 between 10 and -5)) "},
        {"where left(ODATE,3) between ? And ? and CUST = ?",
         "where (jet_left(ODATE,3) between ?1 and ?2 or jet_left(ODATE,3) between ?2 and ?1) and CUST = ?3"},
        {"from A left join B on A.x = right(B.y, 2)", "from A left join B on A.x = jet_right(B.y, 2)"},
        {"where X not between 'a and b' and 'c'",
         "where not (X between 'a and b' and 'c' or X between 'c' and 'a and b')"},
        {"select '[top 5] & between', \"select top 3\" from [select top 1]",
         "select '[top 5] & between', \"select top 3\" from [select top 1]"},
        {"select 'it''s & top 1' from T", "select 'it''s & top 1' from T"},
        {"where EMPNO & CODE between ? and 'E01P200' order by PO",
         "where (jet_concat(EMPNO, CODE) between ?1 and 'E01P200' or jet_concat(EMPNO, CODE) between 'E01P200' and ?1) order by PO"},
        {"case when x between 1 and 2 then 'a' else 'b' end",
         "case when (x between 1 and 2 or x between 2 and 1) then 'a' else 'b' end"},
    };
    // A chain of & becomes one jet_concat call over all its operands, and + binds tighter, so a &
    // b + 1 & f(c & d) gives jet_concat(a, b + 1, f(jet_concat(c, d))). Each failure prints the
    // Jet text that caused it.
    for (const Case& c : cases) EXPECT_EQ(translateJetSql(c.jet), c.sqlite) << c.jet;
}

// The suite's schema with a few work orders that show the cases.
class JetOnDatabase : public ::testing::Test {
protected:
    // The rows go in through db.exec before the connection is opened.
    void SetUp() override
    {
        // w0002 refers to c002 and e02 while CUST and EMPLOYEE hold C002 and E02, W0003 has no
        // customer, salesperson or code, and E01 has a null ODATE where E02 has empty text; later
        // tests depend on each of these.
        db.exec(R"(
            insert into CUST (ID, SNAME, EMPNO) values ('C001', '甲公司', 'E01'), ('C002', '乙印刷', 'E02');
            insert into CUSTE (ID, EMPNO) values ('C002', 'E01');
            insert into EMPLOYEE (ID, NAME, ODATE, [GROUP]) values ('E01', '王小明', null, 'G1'),
                                                                   ('E02', '李大同', '', 'G2');
            insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, PRICE, AMT, AMT1, COST, FDATE, 結案日期)
            values ('W0001', '一般', '1120105', 'C001', 'PO-9', 'E01', '名片', 'P100', 1000, 5, 5000, 5000, 3000, '1120110', ''),
                   ('w0002', '一般', '1120210', 'c002', null,  'e02', '海報', 'P200', 10, 200, 2000, 2000, 2500, '', ''),
                   ('W0003', '急件', '1110320', null,   null,  null,  '卡片', null,   1, 1000, 1000, 1000, 0, '', ''),
                   ('W0004', '一般', '1100101', 'C001', null,  'E01', '名片', 'P100', 1, 0, 0, 0, 100, '', '1100105');
            insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE)
            values ('W0001', '印 前', 'V1', '快印', 1000, '1120106'), ('W0001', '紙 品', 'V2', '紙行', 2000, ''),
                   ('W0001', '採 購', 'V2', '紙行', 500, ''), ('w0002', '印 刷', 'V1', '快印', 2500, '');
        )");
        // The default-constructed member is replaced by a connection opened on the filled
        // database.
        c = Connection(db.connectionString());
    }

    // Returns one field of every row as text, in query order; a null field gives empty text, as
    // Value::toText does.
    std::vector<std::string> column(const std::string& sql, const char* field, const Params& p = {})
    {
        std::vector<std::string> out;
        Recordset rs = c.query(sql, p);
        for (; !rs.eof(); rs.moveNext()) out.push_back(rs.field(field).toText());
        return out;
    }

    TempDatabase db;
    // Declared after db, so it is destroyed first and closes before the temporary database goes
    // away.
    Connection c;
};

using Texts = std::vector<std::string>;

TEST_F(JetOnDatabase, TopLimitsEachSelectLevel)
{
    // Descending order puts W0004 and W0003 first only because case is ignored; in binary order
    // the lowercase w0002 would lead.
    EXPECT_EQ(column("select top 2 * from [Kelvora] order by PO desc", "PO"), (Texts{"W0004", "W0003"}));
    EXPECT_EQ(column("select distinct top 1 KIND from [PWORK] order by KIND", "KIND"), (Texts{"一般"}));
    // top inside the in subquery limits only that subquery; the outer select returns all of its
    // matches, here one.
    EXPECT_EQ(column("select * from [PWORK] where PO in (select top 1 PO from [PWORK] order by PO) ", "PO"),
              (Texts{"W0001"}));
    // SYSUSER1 has no rows here, so the check is that both numbered parameters bind and the query
    // runs. The C++ literal holds a single backslash.
    EXPECT_EQ(column("select top 1 * from [SYSUSER1] where ID = ? and FUNC = ? ", "ID", {"pc\\u", "成本分析一覽表"}),
              Texts{});
}

TEST_F(JetOnDatabase, ConcatenationCountsNullAsEmptyText)
{
    // order by PO gives W0001, w0002, W0003, W0004 because case is ignored, which fixes the row
    // index used below.
    Recordset rs = c.query("select PO, EMPNO & CODE as PKEY, QTY & '' as Q, CUSTNO & CODE as BOTH "
                           "from [PWORK] order by PO");
    // W0003 has null EMPNO and CODE, so its key is null and reads as empty text; w0002 keeps its
    // lowercase e02.
    const Texts pkeys = {"E01P100", "e02P200", "", "E01P100"};
    // Numbers join as plain text: QTY 1000 gives 1000, with no decimal part.
    const Texts qtys = {"1000", "10", "1", "1"};
    // i and the cursor advance together, so each expected entry is compared with the row at the
    // same position.
    for (std::size_t i = 0; i < pkeys.size(); ++i, rs.moveNext()) {
        EXPECT_EQ(rs.text("PKEY"), pkeys[i]);
        EXPECT_EQ(rs.text("Q"), qtys[i]);
    }
    // Both sides null: null, as in Jet.
    rs.moveTo(2);
    EXPECT_TRUE(rs.field("PKEY").isNull());
    EXPECT_TRUE(rs.field("BOTH").isNull());
    // w0002 has a null CUSTNO and CODE P200: a single null side counts as empty text, giving P200.
    rs.moveTo(1);
    EXPECT_EQ(rs.text("BOTH"), "P200");
    // The whole number 2 loses its decimal part, so the result is 1.5x2.
    EXPECT_EQ(c.query("select 1.5 & 'x' & 2 as R").text("R"), "1.5x2");
}

// Reversed text bounds 'w0003' to 'W0002' still return both ends, since the rewrite tries both
// orders and the comparison ignores case.
TEST_F(JetOnDatabase, BetweenTakesBoundsInEitherOrderWithoutCase)
{
    // Text keys, NOCASE, through the view and on the table.
    EXPECT_EQ(column("select * from [Kelvora] where PO between 'w0003' And 'W0002' order by PO", "PO"),
              (Texts{"w0002", "W0003"}));
    // Parameters bound in reverse order, W0002 then w0001, still select both work orders.
    EXPECT_EQ(column("select * from [PWORK] where PO between ? And ? order by PO", "PO", {"W0002", "w0001"}),
              (Texts{"W0001", "w0002"}));
    // Numbers: a profit range typed backwards, an upper bound alone, only negatives.
    EXPECT_EQ(column("select * from [Kelvora] where (利潤 between 2000 and -600) order by PO", "PO"),
              (Texts{"W0001", "w0002", "W0003", "W0004"}));
    // With profit as AMT1 minus COST the rows carry 2000, -500, 1000 and -100, so 0 to 1000 holds
    // only W0003, while the reversed 2000 to -600 above holds all four.
    EXPECT_EQ(column("select * from [Kelvora] where (利潤 between 0 and 1000) order by PO", "PO"),
              (Texts{"W0003"}));
    // Only the negative profits, -500 and -100.
    EXPECT_EQ(column("select * from [Kelvora] where (利潤 between -999999 and 0) order by PO", "PO"),
              (Texts{"w0002", "W0004"}));
    // not applies to the whole two-way test, so 0 and 2000 themselves are excluded and only the
    // negative rows remain.
    EXPECT_EQ(column("select * from [Kelvora] where 利潤 not between 2000 and 0 order by PO", "PO"),
              (Texts{"w0002", "W0004"}));
    // A year range backwards on left() of a date.
    EXPECT_EQ(column("select * from [Kelvora] where left(ODATE,3) between '112' And '111' order by PO", "PO"),
              (Texts{"W0001", "w0002", "W0003"}));
}

TEST_F(JetOnDatabase, KeysMatchWithoutCaseThroughTheView)
{
    // The row stores c002, so this match on CUST ignores case.
    EXPECT_EQ(column("select * from [Kelvora] where CUST = 'C002'", "PO"), (Texts{"w0002"}));
    Recordset rs = c.query("select * from [Kelvora] where PO = 'W0002'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("SNAME"), "乙印刷");  // c002 found its customer
    EXPECT_EQ(rs.text("NAME"), "李大同");   // e02 found its salesperson
    // 'g1' matches the stored G1 of the joined employee row.
    EXPECT_EQ(column("select * from [Kelvora] where EMPNO = 'E01' and [GROUP] = 'g1' order by PO", "PO"),
              (Texts{"W0001", "W0004"}));
}

TEST_F(JetOnDatabase, FunctionsGiveJetResults)
{
    // Each expression is selected alone; expected holds the Value the function should give, with
    // Value() for null.
    struct Case { const char* expr; Value expected; };
    // clng rounds halves to even, 2.5 to 2 and 3.5 to 4; int rounds down, -2.5 to -3, where fix
    // cuts toward zero to -2; isnull gives -1 for true; len counts characters, so 工單 is 2; mid
    // past the end gives empty text.
    const Case cases[] = {
        {"left('1120105',3)", "112"}, {"left('工單號碼',2)", "工單"}, {"left('ab',9)", "ab"},
        {"left(null,3)", Value()}, {"left(1120105,3)", "112"}, {"right('1120105',2)", "05"},
        {"right('工單號碼',3)", "單號碼"}, {"mid('1120105',4,2)", "01"}, {"mid('工單號碼',2)", "單號碼"},
        {"mid('abc',5,2)", ""}, {"val('12abc')", 12.0}, {"val('abc')", 0.0}, {"val(null)", 0.0},
        {"val(' -3.5')", -3.5}, {"val(7)", 7.0}, {"trim('  a b  ')", "a b"},
        {"ltrim('  a ')", "a "}, {"rtrim('  a ')", "  a"}, {"trim(12.0)", "12"},
        {"len('工單')", 2}, {"len(null)", Value()}, {"ucase('abc甲')", "ABC甲"}, {"lcase('ABC')", "abc"},
        {"nz(null,'x')", "x"}, {"nz(null)", ""}, {"nz(3,'x')", 3}, {"isnull(null)", -1}, {"isnull('')", 0},
        {"cstr(12.0)", "12"}, {"cdbl('1.5')", 1.5}, {"clng(2.5)", 2}, {"clng(3.5)", 4}, {"int(-2.5)", -3.0},
        {"fix(-2.5)", -2.0}, {"format(1234.5,'#,##0.00')", "1,234.50"}, {"format('1120105','###/##/##')", "112/01/05"},
        {"iif(null is null,'',1)", ""}, {"instr('abc','c')", 3},
    };
    for (const Case& k : cases) {
        Recordset rs = c.query(std::string("select ") + k.expr + " as R");
        // On a mismatch the message names the expression and the text form of the result.
        EXPECT_EQ(rs.field("R"), k.expected) << k.expr << " gave " << rs.field("R").toText();
    }
    // Each raises DbError from the query: a negative or null length, a mid start of 0, text that
    // is not a number for cdbl, and null for cstr.
    const char* failing[] = {"left('a', -1)", "mid('a', 0)", "cdbl('x')", "cstr(null)", "left('a', null)"};
    for (const char* expr : failing) {
        EXPECT_THROW(c.query(std::string("select ") + expr + " as R"), DbError) << expr;
    }
}

// The statement shapes the program sends, run as the program builds them.
TEST_F(JetOnDatabase, ProgramStatementsRunAndGiveJetResults)
{
    // Cost repair.
    Recordset repair = c.query("select PWORK.PO, Kelvora2.[SUM] "
                               "from [PWORK] inner join [Kelvora2] on PWORK.PO = Kelvora2.PO "
                               "where PWORK.COST <> Kelvora2.[SUM] ");
    // 3500 equals W0001's three payables 1000 + 2000 + 500 against its COST of 3000; w0002's 2500
    // equals its cost, so only W0001 differs.
    ASSERT_EQ(repair.recordCount(), 1);
    EXPECT_EQ(repair.text("PO"), "W0001");
    EXPECT_EQ(repair.text("SUM"), "3500");
    // execute returns the number of rows changed; the new cost goes into the statement as text.
    EXPECT_EQ(c.execute("update [PWORK] set COST = " + repair.text("SUM") + " where PO = 'W0001' "), 1);
    // The lowercase key still finds W0001, and the view now shows the repaired 3500.
    EXPECT_EQ(c.query("select [SUM] from [Kelvora] where PO = 'w0001'").number("SUM"), 3500);

    // Check query of choices 1, 2, 4 with every piece (own records without group terms).
    const std::string check =
        "select * from [Kelvora] "
        "where (CUST like '%" "%' or SNAME like '%" "%') and ( "
        "EMPNO like '%" "%' or NAME like '%" "%') And ( "
        "[DESC] like '%名%' or CUSTNO like '%名%') And "
        "PO between '' And 'zzzzzzzzzz' and KIND like '%%' "
        "  and ODATE between '' And '9999999' "
        "  and (毛利百分比1 between 100 and 0) "
        " And (CODE between 'p100' And 'P100') "
        " and (FDATE <> '') "
        " and (EMPNO = 'E01' or CUST in (select ID from [CUSTE] where EMPNO ='E01' group by ID)  ) ";
    // The '%" "%' pieces are adjacent C++ literals that join to '%%'. Only W0001 and W0004 have 名
    // in DESC with code P100, and W0004 is dropped by its empty FDATE.
    EXPECT_EQ(column(check, "PO"), (Texts{"W0001"}));

    // Per-customer sums.
    Recordset sums = c.query("select CUST, SNAME, sum(AMT1) as AMT1, sum([SUM]) as [SUM], sum(利潤) as 利潤 "
                             "from [Kelvora] where (CUST like '%%' or SNAME like '%%' ) And "
                             "PO between '' And 'zzzzzzzzzz' and KIND like '%%'   and ODATE between '' And '9999999' "
                             " group by CUST, SNAME  order by CUST ");
    // W0003 has no customer and fails both like tests, leaving C001 and C002.
    ASSERT_EQ(sums.recordCount(), 2);
    EXPECT_EQ(sums.text("CUST"), "C001");
    EXPECT_EQ(sums.text("利潤"), "1400");  // 5000 - 3500 + 0 - 100

    // Same-product refill and its check through a derived table.
    const std::string ws = "PC1\\USER";
    // Clears this workstation's rows first, so the count of 3 below depends only on this insert.
    c.execute("delete from [Kelvora_tmp] where PID = ? ", {ws});
    EXPECT_EQ(c.execute("insert into [Kelvora_tmp] select ? as PID, EMPNO & CODE as PKEY, "
                        "EMPNO, NAME, PO, ODATE, CODE, [DESC], CUST, SNAME, QTY, PRICE, AMT, [SUM], 利潤 "
                        "from [Kelvora] where (CUST like '%%' or SNAME like '%%') and ( "
                        "EMPNO like '%%' or NAME like '%%') And ( [DESC] like '%%' or CUSTNO like '%%') And "
                        "PO between '' And 'zzzzzzzzzz' and KIND like '%%'  and ODATE between '' And '9999999' ",
                        {ws}),
              3);  // W0003 has neither salesperson nor name: dropped by the like tests
    // Only PKEY groups with more than one row remain: W0001 and W0004 share E01P100, while w0002's
    // e02P200 stands alone.
    EXPECT_EQ(column("select [Kelvora_tmp].* from [Kelvora_tmp] inner join "
                     "(select PKEY from [Kelvora_tmp] where PID = ? group by PKEY having count(*) > 1) as tmp "
                     "on [Kelvora_tmp].PKEY = tmp.PKEY where [Kelvora_tmp].PID = ? "
                     "order by [Kelvora_tmp].EMPNO, [Kelvora_tmp].CODE, [Kelvora_tmp].PO ",
                     "PO", {ws, ws}),
              (Texts{"W0001", "W0004"}));

    // Vendor totals over the workstation's work orders.
    c.execute("insert into Kelvora_tmp1 (IDUSER, PO, EMPNO) values (?, 'W0001', 'E01'), (?, 'w0002', 'e02')", {ws, ws});
    // Excluding 採 購 leaves V1 with 1000 from W0001 plus 2500 from w0002, and V2 with 2000; val
    // turns each SUM into a number before summing.
    Recordset vendors = c.query("select VENDERAC.VENDER, VENDERAC.SVENDER, sum(val(VENDERAC.[SUM])) as [SUM] "
                                "from Kelvora_tmp1 INNER JOIN VENDERAC ON Kelvora_tmp1.PO = VENDERAC.PO "
                                "where Kelvora_tmp1.IDUSER = ? and VENDERAC.[KIND] <> '採 購' "
                                "group by VENDERAC.VENDER, VENDERAC.SVENDER "
                                "having VENDERAC.VENDER <> '' or sum(val(VENDERAC.[SUM])) <> 0 "
                                "order by VENDERAC.VENDER ",
                                {ws});
    ASSERT_EQ(vendors.recordCount(), 2);
    EXPECT_EQ(vendors.text("VENDER"), "V1");
    EXPECT_EQ(vendors.text("SUM"), "3500");

    // Turnover rebuild, in one transaction, years typed backwards.
    Transaction t(c);
    c.execute("delete from [營業額總表_暫存] ");
    std::string insert = "insert into [營業額總表_暫存] select distinct left(ODATE,3) as 年度, ";
    // Appends 36 zero columns P01..P12, Q01..Q12, C01..C12; m below 10 gets a leading 0, and only
    // C12 is followed by a space instead of a comma.
    for (char letter : {'P', 'Q', 'C'}) {
        for (int m = 1; m <= 12; ++m) {
            insert += std::string("0 as ") + letter + (m < 10 ? "0" : "") + std::to_string(m);
            insert += (letter == 'C' && m == 12) ? " " : ", ";
        }
    }
    insert += "from Kelvora where left(ODATE,3) between '112' And '110' and CUST = 'c001' ";
    // c001 matches W0001 and W0004 ignoring case; their years 112 and 110 lie in the reversed
    // range, and distinct keeps two rows.
    EXPECT_EQ(c.execute(insert), 2);
    Recordset months = c.query("select left(ODATE,3) as 年度, left(ODATE,5) as 年月, Sum(AMT1) as 金額, "
                               "sum([SUM]) as 成本, Sum(利潤) as 毛利 from Kelvora "
                               "where left(ODATE,3) between '110' and '112' and KIND like '%%'  "
                               " group by left(ODATE,3), left(ODATE,5)  having Sum(AMT1) <> 0 or Sum(利潤) <> 0 ");
    // Each work order has its own year and month, giving four groups; W0004 has AMT1 0 and stays
    // only by its profit of -100.
    EXPECT_EQ(months.recordCount(), 4);
    EXPECT_EQ(c.query("select top 1 * from [營業額總表_暫存] where 年度 = '112'").recordCount(), 1);
    t.rollback();
    EXPECT_EQ(c.query("select * from 營業額總表_暫存 order by 年度").recordCount(), 0);

    // The start-up read of a current employee.
    EXPECT_EQ(column("select * from [EMPLOYEE] where NAME = ? and iif(ODATE is null,'',ODATE) = '' ", "ID",
                     {"王小明"}),
              (Texts{"E01"}));
}
