// The rebuild of the turnover work table on small [Kelvora] fixtures: the
// year column, the selection of the two statements, the thousands, and
// what a failure leaves behind.
#include "platform/db/db_error.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "support/fake_screen.h"
#include "turnover/turnover_outputs.h"
#include "turnover/turnover_report.h"
#include "turnover/turnover_statements.h"
#include "turnover/turnover_table.h"
#include "turnover_fixture.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <functional>
#include <optional>

namespace kelvora::turnover {
namespace {

using test::TurnoverRow;

// Builds a row from (kind, month, value) triples: P fills indexes 0 to 11, Q fills 12 to 23, and
// any other letter fills 24 to 35. For example, ('C', 2, 2) stores 2 at index 25. Cells that are
// not listed keep the default from TurnoverRow.
TurnoverRow row(std::initializer_list<std::tuple<char, int, double>> cells)
{
    TurnoverRow r;
    for (auto [kind, month, value] : cells) {
        const int base = kind == 'P' ? 0 : kind == 'Q' ? 12 : 24;
        r.values[base + month - 1] = value;
    }
    return r;
}

// The sizes are compared first, so an extra year fails even when every expected year matches. An
// ASSERT failure here returns from this helper only, not from the calling test.
void expectTable(const std::map<std::string, TurnoverRow>& got,
                 const std::map<std::string, TurnoverRow>& expected, const std::string& what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (const auto& [year, row] : expected) {
        ASSERT_TRUE(got.count(year)) << what << ": no row for " << year;
        // Whole arrays of 36 values are compared, so any stray nonzero cell in a month or kind
        // that was not listed fails.
        EXPECT_EQ(got.at(year).values, row.values) << what << ": year " << year;
    }
}

// Two work orders whose four dates fall in different years and months.
constexpr const char* DatesFixture = R"sql(
insert into CUST (ID, SNAME) values ('C01', '甲印刷');
insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, AMT1, COST, FDATE, 送貨日期, 結案日期) values
 ('W01', '新版', '1110105', 'C01', 'E01', 5000, 2000, '1120210', '1130315', ''),
 ('W02', '新版', '1110601', 'C01', 'E01', 7000, 3000, '1120601', '1130601', '1120701');
)sql";

// Both work orders fall inside 111 to 113 whichever date is chosen, so only the year and month
// they land in change from case to case.
TEST(TurnoverTable, YearColumnFollowsTheTwoSettingsThenTheYearOption)
{
    kelvora::test::TempDatabase db;
    db.exec(DatesFixture);
    struct Case {
        const char* name;
        const char* completion;
        const char* delivery;
        int yearOption;
        std::map<std::string, TurnoverRow> expected;
    };
    // Traced: with completion on, W01's FDATE 1120210 puts 5000 sales and 2000 cost, shown in
    // thousands as 5, 2 and profit 3, in 112 month 2. The delivery case uses 1130315 instead, and
    // the closing-date case keeps only W02 through its 1120701.
    const Case cases[] = {
        {"completion date wins", "1", "1", 2,
         {{"112", row({{'P', 2, 5}, {'C', 2, 2}, {'Q', 2, 3}, {'P', 6, 7}, {'C', 6, 3}, {'Q', 6, 4}})}}},
        {"delivery date", "0", "1", 2,
         {{"113", row({{'P', 3, 5}, {'C', 3, 2}, {'Q', 3, 3}, {'P', 6, 7}, {'C', 6, 3}, {'Q', 6, 4}})}}},
        {"closing date (open work order left out)", "", "", 2,
         {{"112", row({{'P', 7, 7}, {'C', 7, 3}, {'Q', 7, 4}})}}},
        {"work-order date", "", "", 1,
         {{"111", row({{'P', 1, 5}, {'C', 1, 2}, {'Q', 1, 3}, {'P', 6, 7}, {'C', 6, 3}, {'Q', 6, 4}})}}},
    };
    ui::ScopedRecordedMessages messages;
    for (const Case& c : cases) {
        query::QueryCriteria criteria = test::yearCriteria("111", "113");
        criteria.YearDateOption = c.yearOption;
        startup::SharedValues settings = test::administrator(db);
        // These settings are text flags; completion "1" takes precedence over delivery "1", while
        // "" for both leaves the choice to YearDateOption.
        settings.UseCompletionDate = c.completion;
        settings.UseDeliveryDate = c.delivery;
        ASSERT_TRUE(FillTurnoverTable(criteria, settings)) << c.name;
        expectTable(test::readTurnoverTable(db), c.expected, c.name);

        // Only the zero rows over the closing date require it to be set.
        const bool closing = std::string(c.name).starts_with("closing");
        // The statement text itself is inspected: the non-empty closing-date clause appears in the
        // zero-rows statement only in the closing case.
        EXPECT_EQ(zeroRowsStatement(criteria, settings).text.find(" and 結案日期 <> '' ") != std::string::npos,
                  closing) << c.name;
        // The monthly-sums statement never contains this clause in any of the cases.
        EXPECT_EQ(monthlySumsStatement(criteria, settings).text.find("結案日期 <>"), std::string::npos) << c.name;
    }
    // A message would mean some case hit an error, so all four must pass without one.
    EXPECT_TRUE(messages.messages.empty());
}

// 112 has kinds 新版 and 打樣, 113 only 打樣; C02's work orders match the
// short-name fragment 乙文 but no customer code.
constexpr const char* SelectionFixture = R"sql(
insert into CUST (ID, SNAME) values ('C01', '甲印刷'), ('C02', '乙文具');
insert into EMPLOYEE (ID, NAME) values ('E01', '王一'), ('E02', '李二');
insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, AMT1, COST) values
 ('K1', '新版', '1120105', 'C01', 'E01', 10000, 4000),
 ('K2', '打樣', '1130210', 'C01', 'E01', 20000, 5000),
 ('K3', '新版', '1120305', 'C02', 'E02', 30000, 6000),
 ('K4', '新版', '1110405', 'C02', 'E02', 8000, 1000),
 ('K5', '新版', '1140405', 'C01', 'E01', 9000, 1000);
)sql";

// K5 is dated 114, outside every range used here, so it never shows up; profit is sales minus
// cost, for example K3 at 30 - 6 = 24.
TEST(TurnoverTable, KindCustomerAndOwnRecordsSelectAsEachStatementSays)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    const TurnoverRow k1 = row({{'P', 1, 10}, {'C', 1, 4}, {'Q', 1, 6}});
    const TurnoverRow k2 = row({{'P', 2, 20}, {'C', 2, 5}, {'Q', 2, 15}});
    const TurnoverRow k4 = row({{'P', 4, 8}, {'C', 4, 1}, {'Q', 4, 7}});
    const TurnoverRow k3 = row({{'P', 3, 30}, {'C', 3, 6}, {'Q', 3, 24}});
    const TurnoverRow k1k3 = row({{'P', 1, 10}, {'C', 1, 4}, {'Q', 1, 6}, {'P', 3, 30}, {'C', 3, 6}, {'Q', 3, 24}});

    struct Case {
        const char* name;
        std::function<void(query::QueryCriteria&, startup::SharedValues&)> set;
        std::map<std::string, TurnoverRow> expected;
    };
    const Case cases[] = {
        {"no filter", [](auto&, auto&) {}, {{"111", k4}, {"112", k1k3}, {"113", k2}}},
        // 113 keeps its row of zeros: its work orders exist, none is 新版.
        {"kind 新版", [](auto& c, auto&) { c.KindFilter = "新版"; }, {{"111", k4}, {"112", k1k3}, {"113", {}}}},
        // No zero rows (no such code); each year with sums is added by itself.
        {"short-name fragment", [](auto& c, auto&) { c.CustomerFilter = "乙文"; }, {{"111", k4}, {"112", k3}}},
        {"customer code", [](auto& c, auto&) { c.CustomerFilter = "c01"; }, {{"112", k1}, {"113", k2}}},
        {"customer code and kind", [](auto& c, auto&) { c.CustomerFilter = "C01"; c.KindFilter = "新版"; },
         {{"112", k1}, {"113", {}}}},
        {"own records of E02",
         [](auto&, auto& s) {
             // A user who is not the administrator, with this rights string and employee id, sees
             // only E02's work orders K3 and K4.
             s.CurrentUserName = "clerk";
             s.EmployeeId = "E02";
             s.CostRights = "000000001";
         },
         {{"111", k4}, {"112", k3}}},
        {"one year", [](auto& c, auto&) { c.RangeFrom = "112"; c.RangeTo = "112"; }, {{"112", k1k3}}},
    };
    ui::ScopedRecordedMessages messages;
    for (const Case& c : cases) {
        query::QueryCriteria criteria = test::yearCriteria("111", "113");
        startup::SharedValues settings = test::administrator(db);
        // Each case changes fresh copies, so one case's filters never carry into the next.
        c.set(criteria, settings);
        ASSERT_TRUE(FillTurnoverTable(criteria, settings)) << c.name;
        expectTable(test::readTurnoverTable(db), c.expected, c.name);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// Traced per month: January sums 1000000 + 234500 = 1234500 into 1235, its cost 2500 into 3 and
// profit 1232000 into 1232. March -1500 becomes -2, April 300 becomes 0, May 2499.9999999999995
// becomes 3 and June -499 becomes 0.
TEST(TurnoverTable, ThousandsRoundHalfAwayFromZeroAndQuietMonthsStayZero)
{
    kelvora::test::TempDatabase db;
    db.exec(R"sql(
insert into PWORK (PO, KIND, ODATE, AMT1, COST) values
 ('R1', '新版', '1120101', 1000000, 0), ('R2', '新版', '1120115', 234500, 2500),
 ('R3', '新版', '1120201', 1234499, 0),
 ('R4', '新版', '1120301', -1500, 0),
 ('R5', '新版', '1120401', 300, 0),
 ('R6', '新版', '1120501', 2499.9999999999995, 0),
 ('R7', '新版', '1120601', -499, 0),
 ('R8', '新版', '1120701', null, 500),
 ('R9', '新版', '1120801', 500, 500), ('R10', '新版', '1120802', -500, null);
)sql");
    ui::ScopedRecordedMessages messages;
    ASSERT_TRUE(FillTurnoverTable(test::yearCriteria("112", "112"), test::administrator(db)));
    const auto table = test::readTurnoverTable(db);
    ASSERT_EQ(table.size(), 1u);
    const TurnoverRow& y = table.at("112");
    const double sales[] = {1235, 1234, -2, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    const double cost[] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const double profit[] = {1232, 1234, -2, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(y.p(m), sales[m - 1]) << "P" << m;
        EXPECT_EQ(y.c(m), cost[m - 1]) << "C" << m;
        EXPECT_EQ(y.q(m), profit[m - 1]) << "Q" << m;
    }
    // Month 7 (no sales, no profit, cost 500) and month 8 (sums of zero with
    // a cost) are not written: their cost stays 0. Stored values are whole
    // numbers, a small negative month as 0.
    db::Connection connection(db.connectionString());
    // typeof checks the storage class of the stored values, not just their numeric value.
    db::Recordset types = connection.query(
        "select typeof(P01) as t1, typeof(P06) as t6, P06 as v6 from 營業額總表_暫存");
    EXPECT_EQ(types.text("t1"), "integer");
    EXPECT_EQ(types.text("t6"), "integer");
    // June's -499 is read back as the text "0", with no sign.
    EXPECT_EQ(types.text("v6"), "0");
}

TEST(TurnoverTable, BadYearMonthRollsBackKeepsThePreviousRowsAndShowsTheError)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    ui::ScopedRecordedMessages messages;
    const startup::SharedValues settings = test::administrator(db);
    ASSERT_TRUE(FillTurnoverTable(test::yearCriteria("111", "113"), settings));
    const auto before = test::readTurnoverTable(db);
    ASSERT_EQ(before.size(), 3u);

    struct Case { const char* date; const char* named; };
    // Each date is cut to its first five characters when it is long enough, or named whole when
    // shorter: month 13, month 00, then dates of four and three characters.
    const Case cases[] = {{"1121305", "「11213」"}, {"1120005", "「11200」"}, {"1121", "「1121」"},
                          {"112", "「112」"}};
    for (const Case& c : cases) {
        // The previous case's BAD row is deleted first, so exactly one bad date is present each
        // time.
        db.exec("delete from PWORK where PO = 'BAD'");
        db.exec(std::string("insert into PWORK (PO, KIND, ODATE, AMT1, COST) values ('BAD', '新版', '") + c.date +
                "', 1000, 0)");
        messages.messages.clear();
        // The table is free again when the message shows: the rollback came first.
        bool lockFree = false;
        // lockFree becomes true only after a second connection has begun and rolled back a
        // transaction while the message is showing.
        messages.onShow = [&](const ui::RecordedMessages::Message&) {
            db::Connection other(db.connectionString());
            other.beginTrans();
            other.rollbackTrans();
            lockFree = true;
        };
        EXPECT_FALSE(FillTurnoverTable(test::yearCriteria("112", "112"), settings)) << c.date;
        ASSERT_EQ(messages.messages.size(), 1u) << c.date;
        const auto& shown = messages.messages.front();
        EXPECT_EQ(shown.title, QStringLiteral("處理資料錯誤"));
        EXPECT_EQ(shown.icon, ui::MessageIcon::Critical);
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.named))) << shown.text.toStdString();
        EXPECT_TRUE(lockFree) << c.date;
        // The failed rebuild leaves the rows from the earlier successful fill unchanged.
        expectTable(test::readTurnoverTable(db), before, c.date);
    }
}

TEST(TurnoverTable, ABadYearMonthNamesTheWorkOrdersThatHoldItWithTheNormalPointer)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    ui::ScopedRecordedMessages messages;
    const startup::SharedValues settings = test::administrator(db);
    std::optional<Qt::CursorShape> pointer;
    messages.onShow = [&](const ui::RecordedMessages::Message&) {
        const QCursor* c = QGuiApplication::overrideCursor();
        // With no override cursor the application shows the normal arrow, so a null override
        // counts as the arrow.
        pointer = c ? c->shape() : Qt::ArrowCursor;
    };
    auto badOrders = [&](int count) {
        db.exec("delete from PWORK where PO like 'BAD%'");
        for (int i = 1; i <= count; ++i)
            db.exec("insert into PWORK (PO, KIND, ODATE, AMT1, COST) values ('BAD" + std::to_string(i) +
                    "', '新版', '1121305', 1000, 0)");
    };
    struct Case { int count; const char* line; };
    // Up to five work orders are listed in full; beyond that the first five are listed and the
    // rest are counted, for example 8 - 5 = 3.
    const Case cases[] = {
        {1, "請更正這些工單的日期：BAD1"},
        {5, "請更正這些工單的日期：BAD1、BAD2、BAD3、BAD4、BAD5"},
        {8, "請更正這些工單的日期：BAD1、BAD2、BAD3、BAD4、BAD5 等，另有 3 張"},
    };
    for (const Case& c : cases) {
        badOrders(c.count);
        messages.messages.clear();
        pointer.reset();
        {
            // The hourglass is held around the call so the test can check that the message still
            // appears with the arrow pointer.
            ui::WaitCursor run;   // the output run's hourglass around the rebuild
            EXPECT_FALSE(FillTurnoverTable(test::yearCriteria("112", "112"), settings));
        }
        ASSERT_EQ(messages.messages.size(), 1u);
        const QStringList lines = messages.messages[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << messages.messages[0].text.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("年月「11213」不是有效的年月"))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], QString::fromUtf8(c.line));
        EXPECT_EQ(pointer, Qt::ArrowCursor) << "the hourglass over the message";
        // Once the scope ends no override cursor is left, so the rebuild did not leave an extra
        // one pushed.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST(TurnoverTable, ConnectionThatCannotOpenReachesTheCallerWithItsCause)
{
    kelvora::test::TempDatabase db;
    startup::SharedValues settings = test::administrator(db);
    // The folder does not exist, so opening the database fails before any work is done.
    settings.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.folder() +
                                "/missing/TOLM.mdb;Jet OLEDB:Database Password=secret";
    ui::ScopedRecordedMessages messages;
    try {
        FillTurnoverTable(test::yearCriteria("112", "112"), settings);
        // Reaching this line means no exception was thrown, which is itself the failure.
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_NE(e.description().find("missing"), std::string::npos) << e.description();
        // The password from the connection string must not appear in the error description.
        EXPECT_EQ(e.description().find("secret"), std::string::npos);
    }
    // Errors on opening the connection reach the caller as an exception rather than as a message.
    EXPECT_TRUE(messages.messages.empty());
}

TEST(TurnoverTable, ATableLockedByAnotherRebuildFailsAtTheStartWithThatCause)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    ui::ScopedRecordedMessages messages;
    const startup::SharedValues settings = test::administrator(db);
    ASSERT_TRUE(FillTurnoverTable(test::yearCriteria("111", "113"), settings));
    const auto before = test::readTurnoverTable(db);

    // Another workstation holds the write lock for the whole attempt.
    db::Connection other(db.connectionString());
    // The open transaction on the other connection holds the write lock for the whole attempt
    // below.
    other.beginTrans();
    try {
        FillTurnoverTable(test::yearCriteria("112", "112"), settings);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_NE(e.description().find("locked"), std::string::npos) << e.description();
    }
    // The lock is released before the table is read back, so the read is not blocked.
    other.rollbackTrans();
    EXPECT_TRUE(messages.messages.empty());
    expectTable(test::readTurnoverTable(db), before, "after the lock");
}

// One table is shared by all workstations: the second rebuild, for 113 to 114, replaces the first
// one's three years, and K5 supplies 114.
TEST(TurnoverTable, TheLastRebuildIsWhatEveryoneSees)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    ui::ScopedRecordedMessages messages;
    startup::SharedValues first = test::administrator(db);
    first.WorkstationId = "PC01\\mary";
    startup::SharedValues second = test::administrator(db);
    second.WorkstationId = "PC02\\john";
    ASSERT_TRUE(FillTurnoverTable(test::yearCriteria("111", "113"), first));
    ASSERT_TRUE(FillTurnoverTable(test::yearCriteria("113", "114"), second));
    const auto table = test::readTurnoverTable(db);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.count("113") && table.count("114"));
}

TEST(TurnoverTable, RegisteredRebuildWorksOnTheSharedCriteria)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    ui::ScopedRecordedMessages messages;
    query::OutputRegistry::instance().clear();
    registerTurnoverOutputs();
    ASSERT_TRUE(query::OutputRegistry::instance().hasTurnoverFill());
    ASSERT_TRUE(query::OutputRegistry::instance().hasReport("rpt營業額總表"));

    startup::resetShared();
    startup::shared() = test::administrator(db);
    query::resetCriteria();
    query::criteria() = test::yearCriteria("112", "112");
    // The registered fill takes its input from the global criteria and shared values; it returns 1
    // here, with the single year 112 in the table.
    EXPECT_EQ(query::OutputRegistry::instance().fillTurnoverTable(), std::optional<int>(1));
    EXPECT_EQ(test::readTurnoverTable(db).size(), 1u);
    query::OutputRegistry::instance().clear();
    // This test has no fixture, so it resets the registry and globals itself.
    startup::resetShared();
    query::resetCriteria();
}

// The shared table is replaced by another workstation's rebuild between
// this run's commit and its check: the run still tells exactly whether
// its own rebuild found a year.
TEST(TurnoverTable, TheRunChecksTheYearsItsOwnRebuildFoundWhateverIsCommittedBeforeTheCheck)
{
    kelvora::test::TempDatabase db;
    db.exec(SelectionFixture);
    db.exec("insert into COMPANY (COMPANY) values ('宏景彩色印刷有限公司')");
    ui::ScopedRecordedMessages messages;
    auto& registry = query::OutputRegistry::instance();
    registry.clear();
    registerTurnoverOutputs();
    int opened = 0;
    // The report is replaced by a counter, so a run that found data records one opening instead of
    // showing a window.
    registry.registerReport(kTurnoverLayout, [&](query::ReportMode, QWidget*) { ++opened; });

    startup::resetShared();
    startup::shared() = test::administrator(db);
    startup::shared().WorkstationId = "PC01\\mary";
    startup::SharedValues other = test::administrator(db);
    other.WorkstationId = "PC02\\john";

    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* otherFrom;
        const char* otherTo;
        bool found;
    };
    const Case cases[] = {
        {"this run finds 111 to 113, the other rebuild none", "111", "113", "120", "121", true},
        {"this run finds none, the other rebuild 111 to 113", "120", "121", "111", "113", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        query::resetCriteria();
        messages.messages.clear();
        opened = 0;
        const query::OutputRegistry::TurnoverFill mine = registry.turnoverFill();
        // The wrapper runs this workstation's rebuild, then lets the other one commit, and returns
        // this run's own answer. The run then checks that answer against a table that now holds
        // the other rebuild's rows.
        registry.registerTurnoverFill([&, mine] {
            std::optional<int> years = mine();
            // The other workstation commits its rebuild right after this one's.
            EXPECT_TRUE(FillTurnoverTable(test::yearCriteria(c.otherFrom, c.otherTo), other));
            return years;
        });

        kelvora::test::FakeScreen screen;
        screen.s.reportChoice = query::choice::Turnover;
        screen.s.yearFrom = c.from;
        screen.s.yearTo = c.to;
        // The run reads its choice and year range from the fake screen, not from a real main
        // window.
        query::OutputRun().runSelectedReport(screen);
        registry.registerTurnoverFill(mine);

        // The table ends up with the other rebuild's result, the opposite of what this run found,
        // yet the run follows its own answer.
        EXPECT_EQ(test::readTurnoverTable(db).empty(), c.found) << "the other rebuild's rows are in the table";
        if (c.found) {
            EXPECT_EQ(opened, 1);
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_EQ(opened, 0);
            ASSERT_EQ(messages.messages.size(), 1u);
            // With no year of its own found, the run shows the no-data message and opens nothing.
            EXPECT_EQ(messages.messages[0].text, QStringLiteral("查無任何資料!"));
        }
    }
    registry.clear();
    startup::resetShared();
    query::resetCriteria();
}

}  // namespace
}  // namespace kelvora::turnover
