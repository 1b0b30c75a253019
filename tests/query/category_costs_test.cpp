// The cost categories and the category amounts of a run: the matching rule,
// sums per row, the read of a whole run against the read row by row (on
// small fixtures and over the sample print shop), keys bound as read, and
// the rows whose amounts could not be read.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/ui/user_messages.h"
#include "query/category_costs.h"
#include "query/cost_categories.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "support/sample_print_shop.h"
#include "startup/shared_values.h"
#include "support/failing_category_source.h"
#include "support/temp_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelvora::query {
namespace {

// Only blanks at the two ends are trimmed, and only plain spaces. A full-width space, a tab
// between the characters, a leading tab or no inner blank at all gives -1, as do the empty text
// and the null value.
TEST(CostCategoryTest, KindsMatchExactlyAfterTrimmingBlanks)
{
    // A category of -1 is the expectation for a kind that matches no category.
    struct Case { db::Value kind; int category; };
    const Case cases[] = {
        {db::Value("印 前"), 0},        {db::Value("  印 前  "), 0},   {db::Value("其 它"), 13},
        {db::Value("印前"), -1},        {db::Value("印　前"), -1},     {db::Value("印\t前"), -1},
        {db::Value("\t印 前"), -1},     {db::Value("採 購"), -1},      {db::Value(""), -1},
        {db::Value(), -1},
    };
    // The kind's text is streamed with each failure, so a broken case names its input.
    for (const Case& c : cases) EXPECT_EQ(matchCostCategory(c.kind), c.category) << c.kind.toText();
}

TEST(CostCategoryTest, TheAmountOfACategoryIsTheSumOfEveryPayableThatMatchesIt)
{
    CategoryAmounts a;
    a.add(db::Value("印 前"), 100);
    a.add(db::Value(" 印 前 "), 30);   // trims to the same category
    a.add(db::Value("印前"), 50);       // no category
    // 製 版 is category 1. Its sum of 0 is added like any other, which is what gives category 1 its
    // cell below.
    a.add(db::Value("製 版"), 0);
    EXPECT_TRUE(a.has(0));
    EXPECT_EQ(a.amount(0), 130);
    EXPECT_TRUE(a.has(1));             // a category of 0 still has its cell
    EXPECT_EQ(a.amount(1), 0);
    // Nothing matched category 2, so it has no cell, which differs from a cell holding 0.
    EXPECT_FALSE(a.has(2));
    // The empty braces start every total at zero.
    CategoryTotals totals{};
    // addTo adds to the totals and does not overwrite them. Two calls give 2 × 130 = 260 for
    // category 0.
    a.addTo(totals);
    a.addTo(totals);
    EXPECT_EQ(totals[0], 260);
    // A category without a cell adds nothing to its total.
    EXPECT_EQ(totals[2], 0);
}

// Each test gets an administrator with cost rights loaded, default criteria, an open connection to
// a fresh temporary database, and two customers and two employees to hang work orders on.
class CategoryCostsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared values and the criteria are process-wide, so they are reset here and again in
        // TearDown to keep tests apart.
        startup::resetShared();
        resetCriteria();
        auto& sv = startup::shared();
        sv.CurrentUserName = sv.AdminUserName = "admin";
        sv.CostRightsLoaded = true;
        criteria().PoTo = TenZ;          // the criteria of empty boxes
        // With this upper bound the default period covers every seven-digit date the fixture
        // writes, such as 1130105.
        criteria().RangeTo = "9999999";
        // The category sources below read through this connection, so it must be open before any
        // of them is built.
        connection.open(db.connectionString());
        db.exec("insert into CUST (ID, SNAME) values ('C1', 'Acme'), ('C2', 'Best');"
                "insert into EMPLOYEE (ID, NAME) values ('S1', 'Ann'), ('S2', 'Bob');");
    }
    void TearDown() override
    {
        startup::resetShared();
        resetCriteria();
    }
    // Inserts one PWORK row with amount 1000, cost 0 and empty completion, delivery and closing
    // dates. Each argument is spliced into the SQL text as written, blanks and case included.
    void order(const std::string& po, const std::string& cust, const std::string& kind = "一般",
               const std::string& odate = "1130105", const std::string& empNo = "S1")
    {
        db.exec("insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], AMT1, COST, FDATE, 送貨日期, 結案日期) "
                "values ('" + po + "', '" + kind + "', '" + odate + "', '" + cust + "', '', '" + empNo
                + "', 'Card', 1000, 0, '', '', '')");
    }
    // The sum is spliced without quotes, so it reaches the table as a number.
    void payable(const std::string& po, const std::string& kind, const std::string& sum)
    {
        db.exec("insert into VENDERAC (PO, KIND, [SUM]) values ('" + po + "', '" + kind + "', " + sum + ")");
    }
    // The run's keys as its selection reads them.
    std::vector<db::Value> keys(const std::string& sql, const char* field, const SqlText& clause)
    {
        // The clause's parameters are bound in the order its placeholders appear after the select
        // text.
        const db::Recordset rows = connection.query(sql + clause.text, clause.params);
        std::vector<db::Value> k;
        // Keys are kept exactly as the database returns them. A stored 'W2 ' keeps its trailing
        // blank.
        for (int r = 0; r < rows.recordCount(); ++r) k.push_back(rows.at(r, rows.fieldIndex(field)));
        return k;
    }
    std::vector<db::Value> workOrderKeys() { return keys("select PO from [Kelvora] ", "PO", CriteriaClause()); }
    std::vector<db::Value> customerKeys()
    {
        // No group by here, so a customer's key repeats once for each selected work order it owns.
        return keys("select CUST from [Kelvora] ", "CUST", CriteriaClause({.form = ClauseForm::PerCustomer}));
    }

    test::TempDatabase db;
    db::Connection connection;
};

// The read of the whole run and the read row by row give every row the same
// amounts, to the last bit.
void expectSameAmounts(CategorySource& source, const std::vector<db::Value>& keys)
{
    // Both reads take the same source and keys. The helper then checks presence and amount for all
    // kCostCategoryCount categories of every key.
    const RunCategoryCosts whole = RunCategoryCosts::read(source, keys);
    const RunCategoryCosts perRow = RunCategoryCosts::readRowByRow(source, keys);
    // On failure the first cause is printed, which tells why a read gave up.
    EXPECT_EQ(whole.failures().count, 0) << whole.failures().firstCause();
    EXPECT_EQ(perRow.failures().count, 0) << perRow.failures().firstCause();
    for (const db::Value& key : keys) {
        // ASSERT ends the helper before a missing row would be dereferenced below.
        ASSERT_NE(whole.find(key), nullptr);
        ASSERT_NE(perRow.find(key), nullptr);
        for (int k = 0; k < kCostCategoryCount; ++k) {
            EXPECT_EQ(whole.find(key)->has(k), perRow.find(key)->has(k)) << key.toText() << " " << k;
            EXPECT_EQ(whole.find(key)->amount(k), perRow.find(key)->amount(k)) << key.toText() << " " << k;
        }
    }
}

TEST_F(CategoryCostsTest, AWorkOrderSumsItsPayablesPerCategoryWithItsKeyAsStored)
{
    order("W1", "C1");
    payable("W1", "印 前", "100");
    payable("W1", " 印 前 ", "30");
    payable("W1", "採 購", "999");
    order("W2 ", "C1");               // stored with a trailing blank
    payable("W2 ", "印 刷", "40");
    payable("W2", "印 刷", "1");       // another work order's number
    order("W3", "C2");
    payable("w3", "其 它", "7");       // the database compares without case
    order("W4", "C2");                // no payables

    WorkOrderCategorySource source(connection, CriteriaClause());
    const std::vector<db::Value> k = workOrderKeys();
    ASSERT_EQ(k.size(), 4u);
    const RunCategoryCosts costs = RunCategoryCosts::read(source, k);
    // 100 + 30 from the two kinds that trim to 印 前. The 999 under 採 購 matches no category and is
    // dropped.
    EXPECT_EQ(costs.find(db::Value("W1"))->amount(0), 130);
    // Only the payable stored under 'W2 ' counts. The 1 under 'W2' belongs to another key, so the
    // sum stays 40.
    EXPECT_EQ(costs.find(db::Value("W2 "))->amount(3), 40);
    // The payable stored under 'w3' reaches W3, so 其 它 (category 13) holds 7.
    EXPECT_EQ(costs.find(db::Value("W3"))->amount(13), 7);
    // W4 has a row, but with no payables it has no cell in any category.
    for (int c = 0; c < kCostCategoryCount; ++c) EXPECT_FALSE(costs.find(db::Value("W4"))->has(c));
    EXPECT_FALSE(costs.find(db::Value())->has(0));
    expectSameAmounts(source, k);
}

TEST_F(CategoryCostsTest, ACustomerSumsThePayablesOfItsWorkOrdersInTheRangeKindAndPeriod)
{
    order("W1", "C1");
    payable("W1", "印 刷", "100");
    order("X9", "C1");                            // outside the work-order range
    payable("X9", "印 刷", "40");
    order("W2", "C1", "急件");                     // another kind
    payable("W2", "印 刷", "5");
    order("W3", "C1", "一般", "1120101");          // outside the period
    payable("W3", "印 刷", "7");
    order("W4", "c1");                            // the same customer, compared without case
    payable("W4", "印 刷", "3");
    order("W5", "C2");
    payable("W5", " 印 刷", "11");
    payable("W5", "印 刷", "20");
    QueryCriteria& c = criteria();
    // From W to W9 keeps W1..W5 and leaves X9 out.
    c.PoFrom = "W";
    c.PoTo = "W9";
    // The kind filter drops W2 (急件), and the period drops W3, dated 1120101.
    c.KindFilter = "一般";
    c.RangeFrom = "1130101";
    c.RangeTo = "1131231";

    // The customer source builds its own statements from the criteria and shared values, while the
    // work-order source takes a ready clause.
    CustomerCategorySource source(connection, c, startup::shared());
    const std::vector<db::Value> k = customerKeys();
    const RunCategoryCosts costs = RunCategoryCosts::read(source, k);
    // C1 gets W1's 100 plus W4's 3 (its customer stored as c1), so 103. X9, W2 and W3 fall outside
    // the range, kind and period.
    EXPECT_EQ(costs.find(db::Value("C1"))->amount(3), 103);
    // The key c1, read from W4's row, sums the same work orders as C1.
    EXPECT_EQ(costs.find(db::Value("c1"))->amount(3), 103);
    // 11 + 20: the leading blank of ' 印 刷' is trimmed, so both payables land in category 3.
    EXPECT_EQ(costs.find(db::Value("C2"))->amount(3), 31);
    expectSameAmounts(source, k);
}

TEST_F(CategoryCostsTest, ARestrictedUserCountsOnlyTheWorkOrdersTheUserMaySee)
{
    auto& sv = startup::shared();
    sv.CurrentUserName = "ann";
    sv.EmployeeId = "S1";
    sv.CostRights = "000000001";
    order("W1", "C1", "一般", "1130105", "S1");
    payable("W1", "印 前", "100");
    order("W2", "C1", "一般", "1130105", "S2");
    payable("W2", "印 前", "40");
    // The statement for one customer row carries the own-records condition, with the employee
    // bound as a parameter.
    const SqlText row = customerCategoryStatement(db::Value("C1"), criteria(), sv);
    EXPECT_NE(row.text.find("Kelvora.EMPNO = ?"), std::string::npos) << row.text;
    EXPECT_NE(row.text.find("Kelvora.CUST in (select ID from [CUSTE]"), std::string::npos) << row.text;

    CustomerCategorySource source(connection, criteria(), sv);
    const std::vector<db::Value> k = customerKeys();
    // Only W1, whose salesperson is S1, counts: 100. W2's 40 belongs to S2, and no CUSTE row lends
    // C1 to S1.
    EXPECT_EQ(RunCategoryCosts::read(source, k).find(db::Value("C1"))->amount(0), 100);
    expectSameAmounts(source, k);
}

TEST_F(CategoryCostsTest, AFailedReadOfTheRunGoesRowByRowAndCountsTheRowsThatFail)
{
    for (const char* po : {"W1", "W2", "W3"}) {
        order(po, "C1");
        payable(po, "印 前", "10");
    }
    WorkOrderCategorySource real(connection, CriteriaClause());
    const std::vector<db::Value> k = workOrderKeys();

    // The wrapper forwards to a real work-order source but fails for key W2. The run read
    // therefore falls back to reading row by row, and only W2's row fails there.
    test::FailingCategorySource oneFails(std::make_unique<WorkOrderCategorySource>(connection, CriteriaClause()),
                                         {"W2"});
    const RunCategoryCosts some = RunCategoryCosts::read(oneFails, k);
    EXPECT_EQ(some.failures().count, 1);
    EXPECT_EQ(some.failures().firstKey, db::Value("W2"));
    // The cause reported is the first failure's own database text.
    EXPECT_EQ(some.failures().firstCause(), "ambiguous column name: KIND");
    EXPECT_EQ(some.find(db::Value("W1"))->amount(0), 10);
    // A row that could not be read has no entry at all, not an entry of zero amounts.
    EXPECT_EQ(some.find(db::Value("W2")), nullptr);
    EXPECT_EQ(some.find(db::Value("W3"))->amount(0), 10);

    // A table that is gone: the read of the run and every row read fail.
    db.exec("alter table VENDERAC rename to VENDERAC_OLD");
    const RunCategoryCosts none = RunCategoryCosts::read(real, k);
    // Every row read fails, so the count is 3 and no key finds an entry. The cause names the
    // missing table.
    EXPECT_EQ(none.failures().count, 3);
    EXPECT_NE(none.failures().firstCause().find("VENDERAC"), std::string::npos) << none.failures().firstCause();
    for (const db::Value& key : k) EXPECT_EQ(none.find(key), nullptr);
}

TEST(CategoryReadFailureMessageTest, NamesHowManyRowsFailedThenTheCauseAndTheRowOnlyWhenAtFault)
{
    // Messages are recorded instead of shown, so their text, icon and title can be checked.
    ui::ScopedRecordedMessages messages;
    // An empty failure record shows nothing.
    showCategoryReadFailures({}, CategoryRows::WorkOrders);
    EXPECT_TRUE(messages.messages.empty());
    // Each failure record is a count, the first failing key and the cause. The message's first
    // line states the count in the wording of the row kind, the second a hint chosen by the error,
    // and the third the database's own text.
    showCategoryReadFailures({3, db::Value("W07 "), std::make_exception_ptr(db::DbError("database is locked", 5))},
                             CategoryRows::WorkOrders);
    showCategoryReadFailures({1, db::Value("C01"), std::make_exception_ptr(db::DbError("no such table: VENDERAC", 1))},
                             CategoryRows::Customers);
    // The reads could not begin, or the database failed: no row is named.
    showCategoryReadFailures({2, {}, std::make_exception_ptr(db::DbError("database is locked", 5))},
                             CategoryRows::WorkOrders);
    // Three messages come from the three non-empty calls.
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[0].text,
              QString::fromUtf8("有 3 張工單的分項成本無法讀取，其分項金額空白！\n"
                                "資料庫正由其他工作站使用中，請稍候再試一次！\ndatabase is locked"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
    EXPECT_EQ(messages.messages[0].title, QString::fromUtf8("印表錯誤"));
    // The Customers row kind switches the count's wording, and the missing-table error gets its
    // own hint.
    EXPECT_EQ(messages.messages[1].text,
              QString::fromUtf8("有 1 位客戶的分項成本無法讀取，其分項金額空白！\n"
                                "資料庫中找不到資料表「VENDERAC」，請通知系統管理員！\nno such table: VENDERAC"));
    // Without a first key, the text is the same as the first message apart from the count.
    EXPECT_EQ(messages.messages[2].text,
              QString::fromUtf8("有 2 張工單的分項成本無法讀取，其分項金額空白！\n"
                                "資料庫正由其他工作站使用中，請稍候再試一次！\ndatabase is locked"));
}

// Over the sample print shop (its payable kinds carry stray blanks now and
// then), with every work order selected and with a work-order range: the
// reads of the run give every work order and every customer the amounts of
// the reads row by row.
TEST(CategoryCostsSample, TheReadsOfTheRunGiveEveryRowTheAmountsOfTheReadsRowByRow)
{
    // The sample database is written into a temporary directory, which is removed when dir goes
    // out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string databasePath = test::writeSamplePrintShop(dir);

    // There is no fixture here, so the administrator setup of CategoryCostsTest is repeated by
    // hand.
    startup::resetShared();
    resetCriteria();
    auto& sv = startup::shared();
    sv.CurrentUserName = sv.AdminUserName = "admin";
    sv.CostRightsLoaded = true;
    db::Connection connection("Data Source=" + databasePath + ";");
    // These are the payables whose kind starts or ends with a blank. Requiring some keeps the
    // trimming rule under test on the sample data.
    const int dirty = connection.query("select count(*) as n from VENDERAC where KIND like ' %' or KIND like '% '")
                          .at(0, 0).toNumber();
    EXPECT_GT(dirty, 0);

    criteria().RangeTo = "9999999";
    // The reads are compared once with every work order selected and once with the work-order
    // range capped at W11303.
    for (const char* poTo : {TenZ, "W11303"}) {
        SCOPED_TRACE(poTo);
        criteria().PoTo = poTo;
        for (bool customers : {false, true}) {
            const SqlText clause = customers ? CriteriaClause({.form = ClauseForm::PerCustomer}) : CriteriaClause();
            const db::Recordset rows = connection.query(
                std::string(customers ? "select CUST as K from [Kelvora] " : "select PO as K from [Kelvora] ")
                    + clause.text + (customers ? " group by CUST " : ""),
                clause.params);
            // These floors make sure each comparison covers many rows and not a near-empty run.
            ASSERT_GT(rows.recordCount(), customers ? 10 : 100);
            std::vector<db::Value> keys;
            for (int r = 0; r < rows.recordCount(); ++r) keys.push_back(rows.at(r, 0));
            if (customers) {
                CustomerCategorySource source(connection, criteria(), sv);
                expectSameAmounts(source, keys);
            } else {
                WorkOrderCategorySource source(connection, clause);
                expectSameAmounts(source, keys);
            }
        }
    }
    // The globals are reset so later tests start from defaults.
    startup::resetShared();
    resetCriteria();
}

}  // namespace
}  // namespace kelvora::query
