// The output run on a small database: cost repair, the check of each
// choice, the work-table refills, the company name, the layout chosen and
// the messages.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/failures/row_failure.h"
#include "platform/ui/user_messages.h"
#include "query/criteria_from_screen.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/output_run_steps.h"
#include "query/output_run_work_tables.h"
#include "query/payable_confirmation.h"
#include "query/query_criteria.h"
#include "query/signed_on_administrator.h"
#include "startup/settings_load.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvora::query {
namespace {

// Workstation id the run writes into shared values; every work-table row of this run is keyed by
// it, and the SQL literals 'PC1\\ann' in the queries below are the same text, since "\\" in C++ is
// one backslash.
constexpr const char* kStation = "PC1\\ann";

// Stands in for the query screen: the run reads state s as set by the test, and focus requests
// only bump a counter.
class FakeScreen : public QueryScreen {
public:
    ScreenState s;
    // Number of times the run asked to put focus on the from-year box; a blank year is expected to
    // ask exactly once.
    int focusYear = 0;
    ScreenState state() const override { return s; }
    // Rewrites both year boxes through formatYearText so the run reads the formatted text; with
    // yearFrom "9" the criteria range is expected to start at "009".
    void formatYearBoxes() override
    {
        s.yearFrom = formatYearText(s.yearFrom);
        s.yearTo = formatYearText(s.yearTo);
    }
    void focusYearFrom() override { ++focusYear; }
    // No parent widget, which is harmless because every callback registered in SetUp ignores its
    // QWidget argument.
    QWidget* dialogParent() override { return nullptr; }
};

// One record per output the registry was asked to open: the layout name, or "excel" for the export
// dialog, and the mode passed.
struct Opened {
    std::string layout;
    ReportMode mode;
};

// Every layout name SetUp registers; a layout left out of this list cannot be opened, and the run
// then shows an information message naming it.
const char* const kLayouts[] = {"rpt營業額總表", "rptKelvora",  "rptKelvora2",  "rptKelvora3",  "rptKelvora3_1",
                                "rptKelvora6",   "rptKelvora13", "rptKelvora11", "rptKelvora12"};

class OutputRunTest : public ::testing::Test {
protected:
    // Each test starts signed on as administrator against a fresh temporary database, with this
    // workstation's id in the shared values.
    void SetUp() override
    {
        auto& sv = testing::signOnAdministrator();
        sv.ConnectionString = db.connectionString();
        sv.WorkstationId = kStation;
        // The blanks on both sides are there on purpose: a successful run is expected to leave the
        // shared company name trimmed to "Kelvora Print".
        db.exec("insert into COMPANY (COMPANY) values ('  Kelvora Print  ')");

        // The registry is a process-wide singleton, so it is cleared before registering; otherwise
        // callbacks capturing an earlier fixture's this would still be called.
        auto& registry = OutputRegistry::instance();
        registry.clear();
        for (const char* name : kLayouts)
            registry.registerReport(name, [this, name](ReportMode mode, QWidget*) { opened.push_back({name, mode}); });
        // Takes a snapshot of this workstation's Kelvora_tmp1 at the moment the export dialog
        // opens, so a test can prove the refill finished before the dialog.
        registry.registerExportDialog([this](QWidget*) {
            opened.push_back({"excel", ReportMode::Preview});
            tmp1AtExport = column("select PO from Kelvora_tmp1 where IDUSER = 'PC1\\ann' order by PO");
        });
        // Counts rebuilds, records work order B's cost as the rebuild sees it, and writes one year
        // row. The run goes by the number returned: an empty optional ends it silently, 0 gives
        // the nothing-found message, 1 lets it open the layout.
        registry.registerTurnoverFill([this] {
            ++fills;
            costAtFill = column("select COST from PWORK where PO = 'B'");
            db.exec("insert into 營業額總表_暫存 (年度) values ('113')");
            return std::optional<int>(1);
        });
    }
    // Registry, shared values and criteria outlive the fixture, so all three are reset here;
    // otherwise one test's settings would leak into the next.
    void TearDown() override
    {
        OutputRegistry::instance().clear();
        startup::resetShared();
        resetCriteria();
    }

    // A work order every empty filter selects.
    void workOrder(const std::string& po, const std::string& empNo, const std::string& code = "P1",
                   const std::string& cost = "100")
    {
        // empNo and cost are spliced in as raw SQL, so callers pass quoted text such as "'S1'" or
        // "''" and a bare number for cost.
        db.exec("insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, AMT1, COST, FDATE) values ('" + po
                + "', '一般', '1130105', 'C1', " + empNo + ", 'Card', '" + code + "', 500, " + cost + ", '')");
    }
    // A new OutputRun is made for each call, so only the database and the singletons carry state
    // from one run to the next.
    void run() { OutputRun().runSelectedReport(screen); }

    // Opens a connection of its own and returns the first column of each row as text; a NULL reads
    // back as "", as the expected COST list of the first test shows.
    std::vector<std::string> column(const std::string& sql) const
    {
        db::Connection c(db.connectionString());
        const db::Recordset rows = c.query(sql);
        std::vector<std::string> out;
        for (const auto& row : rows.rows()) out.push_back(row[0].toText());
        return out;
    }
    std::vector<QString> titles() const
    {
        std::vector<QString> out;
        for (const auto& m : messages.messages) out.push_back(m.title);
        return out;
    }

    // Messages the run shows are recorded into messages.messages instead of being displayed; tests
    // read and clear that list between runs.
    test::TempDatabase db;
    ui::ScopedRecordedMessages messages;
    FakeScreen screen;
    std::vector<Opened> opened;
    std::vector<std::string> tmp1AtExport;
    std::vector<std::string> costAtFill;
    int fills = 0;
};

TEST_F(OutputRunTest, CostRepairRewritesOnlyMismatchedWorkOrdersAndKeepsExactSums)
{
    // Worked case: A's cost 100 equals 60+40 and is left alone; B 50 becomes 80; C's NULL cost
    // stays NULL; D has no payables and stays 30; E 0 becomes 0.1+0.2. The trigger logs every
    // update, so rewriting an equal value would also show up.
    db.exec(R"(
        insert into PWORK (PO, COST) values ('A', 100), ('B', 50), ('C', null), ('D', 30), ('E', 0);
        insert into VENDERAC (PO, VENDER, [SUM]) values
            ('A', 'V1', 60), ('A', 'V2', 40), ('B', 'V1', 80), ('C', 'V1', 10), ('E', 'V1', 0.1), ('E', 'V2', 0.2);
        create table touched (PO text);
        create trigger log_cost after update of COST on PWORK begin insert into touched values (new.PO); end;
    )");
    db::Connection c(db.connectionString());
    // Only B and E change, so the count is 2.
    EXPECT_EQ(repairWorkOrderCosts(c), 2);
    EXPECT_EQ(column("select PO from touched order by PO"), (std::vector<std::string>{"B", "E"}));
    // E's new cost reads back as "0.3" even though 0.1+0.2 is not exactly 0.3 in floating point.
    EXPECT_EQ(column("select COST from PWORK order by PO"), (std::vector<std::string>{"100", "80", "", "30", "0.3"}));
    // The sum bound as the number read compares equal next time.
    EXPECT_EQ(repairWorkOrderCosts(c), 0);
    // The second pass wrote nothing, so the trigger logged no new rows.
    EXPECT_EQ(column("select count(*) from touched"), std::vector<std::string>{"2"});
}

TEST_F(OutputRunTest, CostRepairFindsEachWorkOrderByItsNumberAsStored)
{
    // Two work orders whose numbers differ by a trailing blank, each with
    // payables of its own; only "W07 " is out of step.
    db.exec(R"(
        insert into PWORK (PO, COST) values ('W07 ', 0), ('W07', 100);
        insert into VENDERAC (PO, VENDER, [SUM]) values ('W07 ', 'V1', 80), ('W07', 'V1', 100);
    )");
    db::Connection c(db.connectionString());
    // Payables are matched to their work order on the number exactly as stored, trailing blank
    // included: 'W07 ' goes from 0 to 80, and 'W07' already equals its sum of 100.
    EXPECT_EQ(repairWorkOrderCosts(c), 1);
    EXPECT_EQ(column("select COST from PWORK where PO = 'W07 '"), std::vector<std::string>{"80"});
    EXPECT_EQ(column("select COST from PWORK where PO = 'W07'"), std::vector<std::string>{"100"});
    EXPECT_EQ(repairWorkOrderCosts(c), 0);
}

TEST_F(OutputRunTest, AFailedCostRepairLeavesEveryCostAsItWas)
{
    // The trigger aborts only E's update, after B may already have been rewritten.
    db.exec(R"(
        insert into PWORK (PO, COST) values ('B', 50), ('E', 0);
        insert into VENDERAC (PO, [SUM]) values ('B', 80), ('E', 5);
        create trigger refuse before update of COST on PWORK when new.PO = 'E'
        begin select raise(abort, 'refused'); end;
    )");
    db::Connection c(db.connectionString());
    // The failure comes out as a RowFailure. B still reads 50, so the repair commits all of its
    // rewrites or none of them.
    EXPECT_THROW(repairWorkOrderCosts(c), failures::RowFailure);
    EXPECT_EQ(column("select COST from PWORK order by PO"), (std::vector<std::string>{"50", "0"}));
    // The run tells which work order could not be repaired.
    screen.s.reportChoice = choice::Brief;
    run();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("資料庫作業失敗，請通知系統管理員！\n工單：E\nrefused"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
}

// The message names the work order at fault so that it reads unlike its
// neighbour: a blank at its end between 「」, bytes of Big5 in hex.
TEST_F(OutputRunTest, AFailedCostRepairNamesItsWorkOrderUnlikeOneThatReadsAlike)
{
    // Each case gives the SQL for the number the trigger refuses, the SQL for a look-alike
    // neighbour, and the line expected in the message.
    const struct {
        const char* refused;   // SQL of the number refused, and of its neighbour
        const char* other;
        QString line;
    } cases[] = {
        {"'W1151208 '", "'W1151208'", QStringLiteral("工單：「W1151208 」")},
        {"cast(x'57A4FD' as text)", "cast(x'57A5FD' as text)", QStringLiteral("工單：「W\uFFFD\uFFFD」(57 A4 FD)")},
        {"cast(x'57A5FD' as text)", "cast(x'57A4FD' as text)", QStringLiteral("工單：「W\uFFFD\uFFFD」(57 A5 FD)")},
    };
    screen.s.reportChoice = choice::Brief;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        // Each pass empties both tables and drops the trigger before creating it again on this
        // case's number, so the earlier pass's trigger cannot fire.
        db.exec(std::string("delete from PWORK; delete from VENDERAC; drop trigger if exists refuse;"
                            "insert into PWORK (PO, COST) values (") + c.refused + ", 0), (" + c.other + ", 0);"
                "insert into VENDERAC (PO, [SUM]) values (" + c.refused + ", 5), (" + c.other + ", 5);"
                "create trigger refuse before update of COST on PWORK when new.PO = " + c.refused +
                " begin select raise(abort, 'refused'); end;");
        // Only the message from this pass is checked.
        messages.messages.clear();
        run();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("資料庫作業失敗，請通知系統管理員！\n") + c.line +
                                                 QStringLiteral("\nrefused"));
    }
}

// With a customer filter that matches nothing, the run gives an exclamation with the nothing-found
// text and opens nothing. The old 'OLD' row survives, so for this choice the check comes before
// the refill.
TEST_F(OutputRunTest, ChoiceOneWithNothingFoundKeepsTheWorkTable)
{
    workOrder("A", "'S1'");
    db.exec("insert into Kelvora_tmp1 values ('PC1\\ann', 'OLD', 'S9')");
    screen.s.reportChoice = choice::CostList1;
    screen.s.customer = "nobody";
    run();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("查無任何資料!"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("訊息"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Exclamation);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(column("select PO from Kelvora_tmp1"), std::vector<std::string>{"OLD"});
}

TEST_F(OutputRunTest, ChoiceOneRefillsThisWorkstationsRowsThenOpensTheList)
{
    // The trailing blank in 'S1 ' is expected to be gone from the refilled row ("A/S1").
    workOrder("A", "'S1 '");
    workOrder("B", "''");  // no salesperson
    workOrder("C", "'S2'");
    db.exec("insert into EMPLOYEE (ID, NAME) values ('S1', 'Ann'), ('S2', 'Bob');"
            "insert into CUST (ID, SNAME) values ('C1', 'Acme');"
            "insert into Kelvora_tmp1 values ('PC1\\ann', 'OLD', ''), ('PC2\\bob', 'X', 'S1');");
    screen.s.reportChoice = choice::CostList1;
    screen.s.pageBySalesperson = true;
    run();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].layout, "rptKelvora");
    EXPECT_EQ(opened[0].mode, ReportMode::Preview);
    // 'OLD' is gone and the three work orders are in. B has no salesperson, so its EMPNO is blank.
    EXPECT_EQ(column("select PO || '/' || EMPNO from Kelvora_tmp1 where IDUSER = 'PC1\\ann' order by PO"),
              (std::vector<std::string>{"A/S1", "B/", "C/S2"}));
    EXPECT_EQ(column("select PO from Kelvora_tmp1 where IDUSER = 'PC2\\bob'"), std::vector<std::string>{"X"});
    EXPECT_EQ(startup::shared().CompanyName, "Kelvora Print");
    // The page-by-salesperson tick reaches the criteria as the value 2.
    EXPECT_EQ(criteria().PageBySalesperson, 2);
}

TEST_F(OutputRunTest, ExportOfChoiceOneRefillsBeforeTheDialogOpens)
{
    workOrder("A", "'S1'");
    screen.s.reportChoice = choice::CostList1;
    // Excel output opens the export dialog instead of a layout; the snapshot shows A already in
    // Kelvora_tmp1 when it opened.
    criteria().OutputMode = Output::Excel;
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].layout, "excel");
    EXPECT_EQ(tmp1AtExport, std::vector<std::string>{"A"});
}

TEST_F(OutputRunTest, ChoicesTwoToFourCheckTheirDataAndLeaveTheWorkTablesAlone)
{
    workOrder("A", "'S1'");
    db.exec("insert into Kelvora_tmp1 values ('PC1\\ann', 'OLD', '');"
            "insert into Kelvora_tmp (PID, PKEY, PO) values ('PC1\\ann', 'K', 'OLD');");
    struct Case {
        int reportChoice;
        std::string customer;
        const char* expected;  // nullptr: nothing found
    };
    // All switches are off here, so the unticked layouts apply; the "zz" customer filter matches
    // no work order.
    const Case cases[] = {
        {choice::CostList2, "", "rptKelvora3_1"}, {choice::Summary, "", "rptKelvora13"},
        {choice::Brief, "", "rptKelvora11"},      {choice::CostList2, "zz", nullptr},
        {choice::Summary, "zz", nullptr},         {choice::Brief, "zz", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportChoice);
        opened.clear();
        messages.messages.clear();
        // The screen state is reset on each pass so that one case's customer filter does not carry
        // into the next.
        screen.s = {};
        screen.s.reportChoice = c.reportChoice;
        screen.s.customer = c.customer;
        run();
        if (c.expected) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].layout, c.expected);
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text, QStringLiteral("查無任何資料!"));
        }
        // Whether an output opens or nothing is found, neither work table is touched by these
        // choices.
        EXPECT_EQ(column("select PO from Kelvora_tmp1"), std::vector<std::string>{"OLD"});
        EXPECT_EQ(column("select PO from Kelvora_tmp"), std::vector<std::string>{"OLD"});
    }
}

TEST_F(OutputRunTest, ChoiceFiveRefillsBeforeItsCheckAndCountsOnlyThisWorkstation)
{
    // A1 + 23 and A12 + 3 are different products; the other workstation's
    // rows with this key do not make it repeat.
    db.exec("insert into EMPLOYEE (ID, NAME) values ('A1', 'Ann'), ('A12', 'Al');");
    workOrder("P1", "'A1'", "23");
    workOrder("P2", "'A12'", "3");
    // This workstation's old row under another key should be deleted by the refill. The other
    // workstation's row shares P1's key and must not count as a repeat.
    const std::string key = productKey("A1", "23");
    db::Connection c(db.connectionString());
    // Parameters bind in order: the other workstation, P1's key, then this workstation.
    c.execute("insert into Kelvora_tmp (PID, PKEY, PO) values (?, ?, 'OTHER'), (?, 'OLDKEY', 'OLD')",
              {"PC2\\bob", key, kStation});
    screen.s.reportChoice = choice::SameProduct;
    run();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("查無任何資料!"));
    EXPECT_TRUE(opened.empty());
    // The rows stay after the nothing-found message, so this choice refills before it checks.
    // 'OLD' is gone and P1 and P2 hold two different keys.
    EXPECT_EQ(column("select PO from Kelvora_tmp where PID = 'PC1\\ann' order by PO"),
              (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(column("select PO from Kelvora_tmp where PID = 'PC2\\bob'"), std::vector<std::string>{"OTHER"});
    EXPECT_EQ(column("select count(distinct PKEY) from Kelvora_tmp where PID = 'PC1\\ann'"),
              std::vector<std::string>{"2"});

    // A second work order of A1's product 23 repeats it.
    workOrder("P3", "'A1'", "23");
    messages.messages.clear();
    run();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].layout, "rptKelvora12");
    // The selection for this workstation returns only the repeated product's work orders, P1 then
    // P3; P2 is left out.
    const SqlText same = sameProductSelection(kStation);
    const db::Recordset rows = c.query(same.text, same.params);
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.at(0, rows.fieldIndex("PO")).toText(), "P1");
    EXPECT_EQ(rows.at(1, rows.fieldIndex("PO")).toText(), "P3");
}

TEST_F(OutputRunTest, LayoutFollowsTheChoiceAndItsSwitch)
{
    struct Case {
        int reportChoice;
        bool ticked;
        const char* layout;
    };
    // Worked cases: CostList1 ticked opens rptKelvora and unticked opens rptKelvora2; CostList2
    // and Summary switch the same way. Turnover, Brief and SameProduct open one layout whatever
    // the switches say.
    const Case cases[] = {
        {choice::Turnover, false, "rpt營業額總表"}, {choice::Turnover, true, "rpt營業額總表"},
        {choice::CostList1, true, "rptKelvora"},   {choice::CostList1, false, "rptKelvora2"},
        {choice::CostList2, true, "rptKelvora3"},  {choice::CostList2, false, "rptKelvora3_1"},
        {choice::Summary, true, "rptKelvora6"},    {choice::Summary, false, "rptKelvora13"},
        {choice::Brief, true, "rptKelvora11"},     {choice::Brief, false, "rptKelvora11"},
        {choice::SameProduct, true, "rptKelvora12"}, {choice::SameProduct, false, "rptKelvora12"},
    };
    for (const Case& c : cases) {
        ScreenState s;
        s.reportChoice = c.reportChoice;
        // Each choice's own switch; the other switches are ticked the other way.
        s.pageBySalesperson = c.reportChoice == choice::CostList1 ? c.ticked : !c.ticked;
        s.noCostPrice = c.reportChoice == choice::CostList2 ? c.ticked : !c.ticked;
        s.splitByCategory = c.reportChoice == choice::Summary ? c.ticked : !c.ticked;
        EXPECT_EQ(layoutFor(s), c.layout) << c.reportChoice << " " << c.ticked;
    }
}

TEST_F(OutputRunTest, ChoiceZeroChecksTheYearsBeforeAnyDatabaseWork)
{
    // The connection string points at a file that does not exist, so any database work would fail.
    // The blank-year error proves the check runs first, and the rebuild count stays 0.
    startup::shared().ConnectionString = "Provider=x;Data Source=/nonexistent/TOLM.mdb;";
    screen.s.reportChoice = choice::Turnover;
    screen.s.yearFrom = "";
    screen.s.yearTo = "113";
    run();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("「年度」不可為空白!"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("錯誤"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Exclamation);
    EXPECT_EQ(screen.focusYear, 1);
    EXPECT_EQ(fills, 0);
}

TEST_F(OutputRunTest, ChoiceZeroRepairsCostsBeforeTheRebuild)
{
    // B's cost 50 is out of step with its payable of 80.
    db.exec("insert into PWORK (PO, COST) values ('B', 50); insert into VENDERAC (PO, [SUM]) values ('B', 80);");
    screen.s.reportChoice = choice::Turnover;
    screen.s.yearFrom = "9";
    screen.s.yearTo = "113";
    run();
    EXPECT_EQ(fills, 1);
    // The rebuild already saw 80, so the repair ran before it.
    EXPECT_EQ(costAtFill, std::vector<std::string>{"80"});
    EXPECT_EQ(criteria().RangeFrom, "009");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].layout, "rpt營業額總表");
}

TEST_F(OutputRunTest, AFailedTurnoverRebuildEndsTheRunWithoutOutput)
{
    db.exec("insert into 營業額總表_暫存 (年度) values ('112')");  // an earlier run's table
    screen.s.reportChoice = choice::Turnover;
    screen.s.yearFrom = "112";
    screen.s.yearTo = "113";
    auto& registry = OutputRegistry::instance();

    // This replaces SetUp's rebuild. An empty result ends the run with no output and no message of
    // the run's own, even though the table holds an earlier row.
    registry.registerTurnoverFill([] { return std::optional<int>(); });  // rolled back and shown by the rebuild
    run();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages.messages.empty());

    // A database error with code 5 and "database is locked" gives the busy text followed by the
    // database's message, under the print-error title with a critical icon.
    registry.registerTurnoverFill([]() -> std::optional<int> { throw db::DbError("database is locked", 5); });
    run();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！\ndatabase is locked"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
}

TEST_F(OutputRunTest, ChoiceZeroChecksTheYearsItsRebuildWroteNotTheSharedTable)
{
    // Another workstation's rows stand in the table; this run's rebuild wrote none.
    db.exec("insert into 營業額總表_暫存 (年度) values ('112')");
    screen.s.reportChoice = choice::Turnover;
    screen.s.yearFrom = "120";
    screen.s.yearTo = "121";
    // The rebuild reports it wrote nothing; the 112 row already in the table is not counted.
    OutputRegistry::instance().registerTurnoverFill([] { return std::optional<int>(0); });
    run();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("查無任何資料!"));
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("訊息"));
}

// A user limited to own records whom the launcher started with an empty
// -ID= owns no work order: not those without a salesperson, not those of
// a customer CUSTE lists without one. The administrator sees them.
TEST_F(OutputRunTest, AnEmptyEmployeeIdShowsARestrictedUserNoWorkOrder)
{
    workOrder("B1", "''");
    workOrder("B2", "''");   // the same product: choice 5 would list both
    db.exec("insert into CUST (ID, SNAME) values ('C1', 'Acme');"
            "insert into CUSTE (ID, EMPNO) values ('C1', '');"
            "insert into 使用者資料明細 (使用者, 成本分析細部) values ('clerk', '000000001');");
    auto& sv = startup::shared();
    // Settings come from a launcher command line whose -ID= is empty; that is expected to leave
    // EmployeeId empty while limiting the user to own records.
    ASSERT_TRUE(startup::LoadSystemSettings(
        1, {"KL;V2026 -AD=boss -NAME=clerk -ID= -XLS=.xlsx -DOC=.docx -PID=1", "KL;V2026", "PC1"}, sv));
    ASSERT_EQ(sv.EmployeeId, "");
    ASSERT_TRUE(sv.ownRecordsOnly());

    // Only the current user name changes between the two passes; the loaded settings stay the
    // same.
    for (const std::string& user : {std::string("clerk"), std::string("boss")}) {
        sv.CurrentUserName = user;
        for (int reportChoice : {choice::CostList1, choice::CostList2, choice::Summary, choice::Brief,
                                 choice::SameProduct}) {
            SCOPED_TRACE(user + " " + std::to_string(reportChoice));
            messages.messages.clear();
            opened.clear();
            // Each choice starts from a default screen, with no filters and all switches off.
            screen.s = ScreenState{};
            screen.s.reportChoice = reportChoice;
            run();
            // The restricted user gets the nothing-found message for every choice, including work
            // orders with no salesperson and customers listed in CUSTE with a blank employee.
            if (user == "clerk") {
                EXPECT_TRUE(opened.empty());
                ASSERT_EQ(messages.messages.size(), 1u);
                EXPECT_EQ(messages.messages[0].text, QStringLiteral("查無任何資料!"));
            } else {
                EXPECT_EQ(opened.size(), 1u);
                EXPECT_TRUE(messages.messages.empty());
            }
        }
    }
}

TEST_F(OutputRunTest, ErrorsStopTheRunUnderPrintErrorWithoutThePassword)
{
    workOrder("A", "'S1'");
    screen.s.reportChoice = choice::CostList2;

    // No company to print.
    db.exec("delete from COMPANY");
    run();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("印表錯誤")});

    // A database that cannot be opened.
    messages.messages.clear();
    // This connection string carries a password and points at a missing file. The open fails under
    // the same title, and the message must not contain the password.
    startup::shared().ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/TOLM.mdb;Jet OLEDB:Database Password=secret";
    run();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(titles(), std::vector<QString>{QStringLiteral("印表錯誤")});
    EXPECT_FALSE(messages.messages[0].text.contains(QStringLiteral("secret")));
}

TEST_F(OutputRunTest, AFailedRefillKeepsTheOldRowsAndOpensNothing)
{
    workOrder("A", "'S1'");
    workOrder("BAD", "'S1'");
    // The trigger refuses only the insert of BAD into Kelvora_tmp1.
    db.exec("insert into Kelvora_tmp1 values ('PC1\\ann', 'OLD', '');"
            "create trigger refuse before insert on Kelvora_tmp1 when new.PO = 'BAD' "
            "begin select raise(abort, 'refused'); end;");
    screen.s.reportChoice = choice::CostList1;
    run();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("印表錯誤")});
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("資料庫作業失敗，請通知系統管理員！\n工單：BAD\nrefused"));
    // 'OLD' is still the only row, so the refill's delete and its inserts are undone together when
    // one insert fails. The message names BAD.
    EXPECT_EQ(column("select PO from Kelvora_tmp1"), std::vector<std::string>{"OLD"});
}

TEST_F(OutputRunTest, AnOutputNotInThisBuildSaysSo)
{
    workOrder("A", "'S1'");
    // With nothing registered, the ticked no-cost-price switch picks rptKelvora3, which cannot be
    // found; the run says so with an information icon.
    OutputRegistry::instance().clear();
    screen.s.reportChoice = choice::CostList2;
    screen.s.noCostPrice = true;
    criteria().OutputMode = Output::Print;
    run();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("rptKelvora3")));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Information);
}

TEST_F(OutputRunTest, PrintModeReachesTheReport)
{
    workOrder("A", "'S1'");
    screen.s.reportChoice = choice::Brief;
    // The Print output mode reaches the layout callback as ReportMode::Print.
    criteria().OutputMode = Output::Print;
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].mode, ReportMode::Print);
}

TEST(PayableConfirmation, NullAndBlankDatesAreNotConfirmed)
{
    // NULL, empty and blank-only values count as not confirmed. A date counts as confirmed whether
    // it is given as text or as a number.
    EXPECT_FALSE(isPayableConfirmed(db::Value()));
    EXPECT_FALSE(isPayableConfirmed(db::Value("")));
    EXPECT_FALSE(isPayableConfirmed(db::Value("   ")));
    EXPECT_TRUE(isPayableConfirmed(db::Value("1130105")));
    EXPECT_TRUE(isPayableConfirmed(db::Value(1130105)));
}

}  // namespace
}  // namespace kelvora::query
