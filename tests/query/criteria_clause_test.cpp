// The criteria clause run against a small [Kelvora]: which work orders each
// criterion selects, in both value styles, plus one exact text per form.
#include "platform/db/connection.h"
#include "query/criteria_clause.h"
#include "query/criteria_from_screen.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvora::query {
namespace {

using Strings = std::vector<std::string>;

// Work orders A01..A06 are complete rows; N01..N05 each lack one matched
// pair (customer, salesperson, item), the kind or the work-order date.
constexpr const char* Fixture = R"sql(
insert into CUST (ID, SNAME) values ('C01', '甲公司'), ('C02', '乙公司'), ('C03', '丙公司'),
    ('C''Q', 'O''Neil'), ('C05', '大同');
insert into EMPLOYEE (ID, NAME, [GROUP], GROUP1) values
    ('E01', '王一', 'G1', ''), ('E02', '李二', '', 'G2'), ('E03', '陳三', '', ''),
    ('E09', '我自己', '', '');
insert into CUSTE (ID, EMPNO) values ('C02', 'E09'), ('C02', 'E09');
insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, AMT1, COST,
                   FDATE, 送貨日期, 結案日期, 發票號碼) values
 ('A01', '彩盒', '1131201', 'C01', 'X1', 'E01', '紙盒',   'P100', 1000, 800,  '1131210', '1131211', '1131220', 'INV001'),
 ('A02', '卡片', '1131215', 'C02', 'X2', 'E02', '賀卡',   'P200', 1000, 1200, '',        '1131130', '',        ''),
 ('A03', '彩盒', '1131101', 'C03', 'X3', 'E03', '100%棉', 'P300', 500,  450,  '1131205', '1131206', '1131207', 'INV003'),
 ('A04', '書冊', '1131120', 'C''Q', 'X4', 'E03', '手冊',  'P400', 100,  100,  '',        '',        '',        ''),
 ('A05', '書冊', '1131125', 'C05', 'X5', 'E03', '月曆',   'Q500', 300,  150,  '',        '',        '',        ''),
 ('A06', '卡片', '1131205', 'C01', 'X6', 'E09', '信封',   'P600', 2000, 1000, '1131230', '',        '',        ''),
 ('N01', '彩盒', '1131201', null,  'X7', 'E01', '紙盒',   'P100', 10,   5,    '',        '',        '',        ''),
 ('N02', '彩盒', '1131201', 'C01', 'X8', null,  '紙盒',   'P100', 10,   5,    '',        '',        '',        ''),
 ('N03', '彩盒', '1131201', 'C01', null, 'E01', null,     'P100', 10,   5,    '',        '',        '',        ''),
 ('N04', null,   '1131201', 'C01', 'X9', 'E01', '紙盒',   'P100', 10,   5,    '',        '',        '',        ''),
 ('N05', '彩盒', null,      'C01', 'XA', 'E01', '紙盒',   'P100', 10,   5,    '',        '',        '',        '');
)sql";

// These are the rows the default criteria select. N01..N05 drop out because like '%%' against a
// null gives null, so a row whose matched pair is wholly null, or whose kind or date is null,
// never matches.
const Strings AllComplete = {"A01", "A02", "A03", "A04", "A05", "A06"};

// The criteria as an output run of choice 1 writes them from an empty screen.
QueryCriteria defaults()
{
    // Report choice CostList1 on an empty screen, passed through both writers, yields PO between
    // '' and 'zzzzzzzzzz', kind '%%' and ODATE between '' and '9999999', as the per-customer shape
    // test shows.
    ScreenState screen;
    screen.reportChoice = choice::CostList1;
    QueryCriteria c;
    writeCriteria(screen, c);
    writeCheckCriteria(screen, c);
    return c;
}

// The current user equals the admin name, so no own-records condition is added.
// ProfitPercentOption "1" takes percentages on sales, as the margin cases show.
startup::SharedValues administrator()
{
    startup::SharedValues sv;
    sv.CurrentUserName = sv.AdminUserName = "admin";
    sv.CostRightsLoaded = true;
    sv.ProfitPercentOption = "1";
    return sv;
}

// User E09, restricted to own records, in group G1.
startup::SharedValues restricted()
{
    startup::SharedValues sv = administrator();
    sv.CurrentUserName = "clerk";
    sv.EmployeeId = "E09";
    sv.CostRights = "000000001";
    // A group in any slot is compared against every GROUP column, GROUP through GROUP19.
    sv.EmployeeGroups[0] = "G1";
    return sv;
}

struct Case {
    const char* name;
    // The function sets the criteria, the user and the clause options of one case before it runs.
    std::function<void(QueryCriteria&, startup::SharedValues&, ClauseOptions&)> set;
    Strings expected;   // POs (full form) or CUSTs (per-customer form), in order
};

class CriteriaClauseTest : public ::testing::Test {
protected:
    // One database serves the whole suite. The tests only read it, so its rows never change
    // between cases.
    static void SetUpTestSuite()
    {
        db_ = new test::TempDatabase;
        db_->exec(Fixture);
    }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }

    // Per-customer selects are grouped by customer and short name; full selects return work
    // orders. Both are ordered so results compare as lists.
    static Strings select(const QueryCriteria& c, const startup::SharedValues& sv,
                          const ClauseOptions& options)
    {
        const SqlText clause = CriteriaClause(c, sv, options);
        std::string sql;
        std::string column;
        if (options.form == ClauseForm::PerCustomer) {
            sql = "select CUST, SNAME, sum(AMT1) as AMT1, sum([SUM]) as [SUM], sum(利潤) as 利潤 "
                  "from [Kelvora] " + clause.text + " group by CUST, SNAME " + " order by CUST ";
            column = "CUST";
        } else {
            sql = "select * from [Kelvora] " + clause.text + " order by PO ";
            column = "PO";
        }
        db::Connection connection(db_->connectionString());
        db::Recordset rs = connection.query(sql, clause.params);
        Strings out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out.push_back(rs.text(column));
        return out;
    }

    static test::TempDatabase* db_;
};

test::TempDatabase* CriteriaClauseTest::db_ = nullptr;

TEST_F(CriteriaClauseTest, EachCriterionSelectsItsWorkOrders)
{
    using C = QueryCriteria;
    using S = startup::SharedValues;
    using O = ClauseOptions;
    // Filters match within the text with like and without regard to case. " 乙 " is trimmed, the
    // quote in O'N is doubled, and a typed _ or % stays a wildcard, so C_1 finds C01 and 0%棉 finds
    // 100%棉.
    const Case cases[] = {
        {"empty filters never select a null pair, kind or date", [](C&, S&, O&) {}, AllComplete},
        {"customer code", [](C& c, S&, O&) { c.CustomerFilter = "C0"; }, {"A01", "A02", "A03", "A05", "A06"}},
        {"customer short name", [](C& c, S&, O&) { c.CustomerFilter = " 乙 "; }, {"A02"}},
        {"filter with a quote", [](C& c, S&, O&) { c.CustomerFilter = "O'N"; }, {"A04"}},
        {"typed _ is a wildcard", [](C& c, S&, O&) { c.CustomerFilter = "C_1"; }, {"A01", "A06"}},
        {"typed % is a wildcard", [](C& c, S&, O&) { c.ItemFilter = "0%棉"; }, {"A03"}},
        {"salesperson name", [](C& c, S&, O&) { c.SalespersonFilter = "王"; }, {"A01"}},
        {"salesperson code", [](C& c, S&, O&) { c.SalespersonFilter = "e02"; }, {"A02"}},
        {"item by customer order number", [](C& c, S&, O&) { c.ItemFilter = "X2"; }, {"A02"}},
        {"work-order range", [](C& c, S&, O&) { c.PoFrom = "A02"; c.PoTo = "A03"; }, {"A02", "A03"}},
        {"kind", [](C& c, S&, O&) { c.KindFilter = "卡"; }, {"A02", "A06"}},
        {"period on ODATE", [](C& c, S&, O&) { c.RangeFrom = "1131201"; c.RangeTo = "1131231"; },
         {"A01", "A02", "A06"}},
        {"period on the closing date", [](C& c, S&, O&) {
             // Option 1 moves the period to the closing date. A01 (1131220) and A03 (1131207)
             // close in December, while A02's closing date is empty.
             c.RangeFrom = "1131201"; c.RangeTo = "1131231"; c.DateRangeOption = 1; },
         {"A01", "A03"}},
        {"period on the delivery date", [](C& c, S& s, O&) {
             // With delivery dates on, option 1 reads the delivery date instead. A01 (1131211) and
             // A03 (1131206) still fall in December.
             c.RangeFrom = "1131201"; c.RangeTo = "1131231"; c.DateRangeOption = 1;
             s.UseDeliveryDate = "1"; },
         {"A01", "A03"}},
        {"delivery date before the closing date", [](C& c, S& s, O&) {
             // A02 has no closing date, yet its delivery date, 1131130, puts it in November.
             c.RangeFrom = "1131101"; c.RangeTo = "1131130"; c.DateRangeOption = 1;
             s.UseDeliveryDate = "1"; },
         {"A02"}},
        {"completion date wins over delivery date", [](C& c, S& s, O&) {
             // Completion dates take the column over delivery dates. Only A06 completes (1131230)
             // between 1131221 and 1131231, and A01 completes on 1131210.
             c.RangeFrom = "1131221"; c.RangeTo = "1131231";
             s.UseDeliveryDate = "1"; s.UseCompletionDate = "1"; },
         {"A06"}},
        {"profit amount, upper bound only", [](C& c, S&, O&) { c.ProfitTo = "100"; c.ProfitAsAmount = 1; },
         {"A03", "A04"}},
        {"only negative profit amounts", [](C& c, S&, O&) {
             // Profits are AMT1 − COST. A02's −200 and A04's 0 fall in the range, while A01's 200
             // and A03's 50 do not.
             c.ProfitFrom = "-999999"; c.ProfitTo = "0"; c.ProfitAsAmount = 1; },
         {"A02", "A04"}},
        {"margin on sales", [](C& c, S& s, O&) { c.ProfitFrom = "11"; c.ProfitTo = "22"; s.ProfitPercentOption = "1"; },
         {"A01"}},
        {"margin on cost", [](C& c, S& s, O&) { c.ProfitFrom = "11"; c.ProfitTo = "22"; s.ProfitPercentOption = "0"; },
         {"A03"}},
        {"a non-numeric bound counts as 0", [](C& c, S&, O&) {
             // On sales, A03 makes 50/500 = 10% and A04 0/100 = 0%, both inside 0..10. A02's −20%
             // falls below, which also shows the empty lower bound of the amount case acting as 0.
             c.ProfitFrom = "abc"; c.ProfitTo = "10"; c.ProfitAsAmount = 0; },
         {"A03", "A04"}},
        {"refill variant leaves the profit range out", [](C& c, S&, O& o) {
             // Switching off the profit range and the invoice drops both conditions, so every
             // complete row returns.
             c.ProfitFrom = "11"; c.ProfitTo = "22"; o.profitRange = false; o.invoice = false; },
         AllComplete},
        {"product code range", [](C& c, S&, O&) { c.CodeFrom = "P100"; c.CodeTo = "P200"; }, {"A01", "A02"}},
        {"upper product code alone sets no condition", [](C& c, S&, O&) { c.CodeFrom = " "; c.CodeTo = "P100"; },
         AllComplete},
        {"product code with capital And", [](C& c, S&, O& o) { c.CodeFrom = "P300"; o.capitalCodeAnd = true; },
         {"A03", "A04", "A05", "A06"}},
        {"invoice number", [](C& c, S&, O&) { c.InvoiceFilter = "inv"; }, {"A01", "A03"}},
        {"refill variant leaves the invoice out", [](C& c, S&, O& o) { c.InvoiceFilter = "inv"; o.invoice = false; },
         AllComplete},
        {"only completed", [](C& c, S&, O&) { c.OnlyCompleted = 2; }, {"A01", "A03", "A06"}},
        {"own records: employee, CUSTE and group", [](C&, S& s, O&) { s = restricted(); },
         {"A01", "A02", "A06"}},
        {"own records through a GROUP1 column", [](C&, S& s, O&) {
             // With slot 0 cleared and G2 in slot 5, E02's GROUP1 column brings in A02, and E09
             // keeps A06. A01's G1 no longer matches.
             s = restricted(); s.EmployeeGroups[0] = ""; s.EmployeeGroups[5] = "G2"; },
         {"A02", "A06"}},
        {"administrator never restricted", [](C&, S& s, O&) {
             // Making the current user the admin lifts every own-records condition.
             s = restricted(); s.CurrentUserName = s.AdminUserName; },
         AllComplete},
        {"rights not loaded restrict a non-administrator", [](C&, S& s, O&) {
             // Rights that were never loaded still restrict a non-administrator to own records.
             s = restricted(); s.CostRights.clear(); s.CostRightsLoaded = false; },
         {"A01", "A02", "A06"}},
        {"per customer: only customer, range, kind, period", [](C& c, S&, O& o) {
             // The per-customer form ignores these filters, so all five customers return. C'Q
             // sorts first because a quote orders before 0.
             o.form = ClauseForm::PerCustomer;
             c.SalespersonFilter = "E02"; c.ItemFilter = "zzz"; c.CodeFrom = "Q"; c.InvoiceFilter = "x";
             c.ProfitFrom = "1"; c.ProfitTo = "2"; c.OnlyCompleted = 2; },
         {"C'Q", "C01", "C02", "C03", "C05"}},
        {"per customer: never the closing date", [](C& c, S&, O& o) {
             // The per-customer form keeps ODATE despite option 1. A01 and A06 (C01) and A02 (C02)
             // are dated in December.
             o.form = ClauseForm::PerCustomer;
             c.RangeFrom = "1131201"; c.RangeTo = "1131231"; c.DateRangeOption = 1; },
         {"C01", "C02"}},
        {"per customer: own records", [](C&, S& s, O& o) {
             // Own records per customer: A01 and A06 bring C01, and A02 brings C02.
             o.form = ClauseForm::PerCustomer; s = restricted(); },
         {"C01", "C02"}},
    };
    for (const Case& tc : cases) {
        for (ValueStyle style : {ValueStyle::Parameters, ValueStyle::Literals}) {
            // Every case starts from fresh defaults and an administrator. The style is set after
            // the case, so no case can change it.
            QueryCriteria c = defaults();
            startup::SharedValues sv = administrator();
            ClauseOptions options;
            tc.set(c, sv, options);
            options.values = style;
            const bool literals = style == ValueStyle::Literals;
            EXPECT_EQ(select(c, sv, options), tc.expected)
                << tc.name << (literals ? " (literals)" : " (parameters)");
            if (literals) {
                // The literal style must put every value into the text and bind no parameters.
                EXPECT_TRUE(CriteriaClause(c, sv, options).params.empty()) << tc.name;
            }
        }
    }
}

TEST_F(CriteriaClauseTest, FullFormKeepsItsShape)
{
    QueryCriteria c = defaults();
    // The quote comes back doubled, as 'C''1'.
    c.CustomerFilter = "C'1";
    c.ProfitFrom = "-5";
    // "12.50" is written as the number 12.5.
    c.ProfitTo = "12.50";
    c.CodeFrom = "P1";
    c.InvoiceFilter = "N";
    c.OnlyCompleted = 2;
    startup::SharedValues sv = restricted();
    ClauseOptions options;
    options.values = ValueStyle::Literals;
    // capitalCodeAnd writes "And" before the product-code range.
    options.capitalCodeAnd = true;
    const std::string expected =
        "where (CUST like '%C''1%' or SNAME like '%C''1%') and ( "
        "EMPNO like '%%' or NAME like '%%') And ( "
        "[DESC] like '%%' or CUSTNO like '%%') And "
        "PO between '' And 'zzzzzzzzzz' and "
        "KIND like '%%' "
        "  and ODATE between '' And '9999999' "
        "  and (毛利百分比 between -5 and 12.5) "
        " And (CODE between 'P1' And 'zzzzzzzzzzzzzzz') "
        " and 發票號碼 like '%N%' "
        " and (FDATE <> '') "
        " and (EMPNO = 'E09' or CUST in (select ID from [CUSTE] where EMPNO ='E09' group by ID) "
        " or Kelvora.[GROUP] = 'G1'  or Kelvora.[GROUP1] = 'G1'  or Kelvora.[GROUP2] = 'G1' ";
    const std::string text = CriteriaClause(c, sv, options).text;
    // Only the prefix is compared. The group comparisons go on past GROUP2 to GROUP19 before the
    // closing bracket.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_NE(text.find(" or Kelvora.[GROUP19] = 'G1'  ) "), std::string::npos) << text;
    // The clause ends with the " ) " that closes the own-records condition.
    EXPECT_EQ(text.size() - text.rfind(" ) "), 3u);
}

TEST_F(CriteriaClauseTest, PerCustomerFormKeepsItsShape)
{
    QueryCriteria c = defaults();
    c.CustomerFilter = "甲";
    c.DateRangeOption = 1;
    ClauseOptions options;
    options.form = ClauseForm::PerCustomer;
    const SqlText clause = CriteriaClause(c, administrator(), options);
    EXPECT_EQ(clause.text,
              "where (CUST like ? or SNAME like ? ) And "
              "PO between ? And ? and KIND like ?   and ODATE between ? And ? ");
    // The customer filter is bound twice as %甲%, once for CUST and once for SNAME. The
    // placeholders are filled in text order, and the period stays on ODATE despite option 1.
    EXPECT_EQ(clause.params, (db::Params{"%甲%", "%甲%", "", "zzzzzzzzzz", "%%", "", "9999999"}));
}

// A restricted user started without an employee id owns nothing: not the
// work orders without a salesperson (EMPNO ''), not the customers CUSTE
// lists without one.
TEST(OwnRecordsTest, AnEmptyEmployeeIdOwnsNoWorkOrder)
{
    test::TempDatabase db;
    db.exec("insert into CUST (ID, SNAME) values ('C1', '甲'), ('C9', '乙');"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '王一');"
            "insert into CUSTE (ID, EMPNO) values ('C9', '');"
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], AMT1, COST) values "
            "('U1', '彩盒', '1131201', 'C1', '', '', '紙盒', 10, 5),"
            "('U2', '彩盒', '1131201', 'C9', '', 'E1', '紙盒', 10, 5),"
            "('U3', '彩盒', '1131201', 'C1', '', 'E1', '紙盒', 10, 5);");
    // Selects work orders in PO order or customers grouped by CUST, on a fresh connection, and
    // returns the first column as text.
    auto select = [&](const startup::SharedValues& sv, const ClauseOptions& options) {
        const SqlText clause = CriteriaClause(defaults(), sv, options);
        const bool perCustomer = options.form == ClauseForm::PerCustomer;
        const std::string sql = perCustomer ? "select CUST as K from [Kelvora] " + clause.text + " group by CUST"
                                            : "select PO as K from [Kelvora] " + clause.text + " order by PO";
        db::Connection connection(db.connectionString());
        const db::Recordset rs = connection.query(sql, clause.params);
        Strings out;
        for (const auto& row : rs.rows()) out.push_back(row[0].toText());
        return out;
    };
    struct Case {
        const char* what;
        const char* employeeId;
        Strings workOrders;
        Strings customers;
    };
    // An empty or blank id owns nothing. E1 owns U2 and U3 but not U1, whose salesperson is ''. C9
    // comes only through U2, since the CUSTE row lists C9 with an empty employee.
    const Case cases[] = {
        {"an empty id", "", {}, {}},
        {"a blank id", " ", {}, {}},
        {"E1: its own work orders and none without a salesperson", "E1", {"U2", "U3"}, {"C1", "C9"}},
    };
    for (const Case& c : cases) {
        // With the groups cleared, only the employee and CUSTE conditions remain.
        startup::SharedValues sv = restricted();
        sv.EmployeeId = c.employeeId;
        sv.EmployeeGroups = {};
        for (ValueStyle style : {ValueStyle::Parameters, ValueStyle::Literals}) {
            EXPECT_EQ(select(sv, {.values = style}), c.workOrders) << c.what;
            EXPECT_EQ(select(sv, {.form = ClauseForm::PerCustomer, .values = style}), c.customers) << c.what;
        }
    }
    startup::SharedValues sv = restricted();
    sv.EmployeeId.clear();
    sv.EmployeeGroups = {};
    // An empty id is written as EMPNO = null, and a comparison with null never holds, so no row
    // matches.
    EXPECT_EQ(OwnRecordsClause(sv, "Kelvora", ValueStyle::Literals).text,
              " and (EMPNO = null or CUST in (select ID from [CUSTE] where EMPNO =null group by ID)  ) ");
    // The administrator is not restricted, so U1, which has no salesperson, also returns.
    EXPECT_EQ(select(administrator(), {}), (Strings{"U1", "U2", "U3"}));
}

// A completion flag of "1" picks FDATE at any option. Otherwise a delivery flag of "1" picks 送貨日期;
// "0" counts as off. Without either flag, only option 1 in the closing case picks 結案日期, and every
// other row gives ODATE.
TEST(DateColumnTest, Precedence)
{
    struct Row { const char* completion; const char* delivery; int option; bool closingCase; const char* column; };
    const Row rows[] = {
        {"1", "1", 1, true, "FDATE"},    {"1", "", 2, true, "FDATE"},
        {"", "1", 1, true, "送貨日期"},   {"0", "1", 2, true, "送貨日期"},
        {"", "", 1, true, "結案日期"},    {"", "", 1, false, "ODATE"},
        {"", "", 2, true, "ODATE"},      {"", "", 0, true, "ODATE"},
    };
    for (const Row& r : rows) {
        QueryCriteria c;
        c.DateRangeOption = r.option;
        startup::SharedValues sv;
        sv.UseCompletionDate = r.completion;
        sv.UseDeliveryDate = r.delivery;
        EXPECT_EQ(DateColumn(c, sv, r.closingCase), r.column)
            << r.completion << "/" << r.delivery << "/" << r.option;
    }
    QueryCriteria c;
    startup::SharedValues sv;
    // YearDateOption 2 reads the closing date, and 1 reads ODATE.
    c.YearDateOption = 2;
    EXPECT_EQ(YearDateColumn(c, sv), "結案日期");
    c.YearDateOption = 1;
    EXPECT_EQ(YearDateColumn(c, sv), "ODATE");
}

}  // namespace
}  // namespace kelvora::query
