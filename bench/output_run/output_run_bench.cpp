// Report choice 成本分析1 with 依業務跳頁 over generated work orders, each with
// six payables: the output run from the button (criteria, cost repair, check,
// refill of [Kelvora_tmp1], company name) to the laid-out rptKelvora, i.e.
// everything the modal preview needs before it paints its first page.
//
//   kelvora_bench_output_run [ORDERS] [RUNS]     defaults: 10000 orders, 5 runs
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/ui/user_messages.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"
#include "support/fake_screen.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Converts a duration to fractional milliseconds.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using Screen = kelvora::test::FakeScreen;

void fill(const kelvora::test::TempDatabase& db, long orders, bool staleCosts)
{
    const std::string n = std::to_string(orders);
    // Adds one company, customers C1 and C2, salespeople S01 to S50, and orders work orders
    // W000001 onward. COST starts at 0. Each work order gets six payables from joining PWORK with
    // k = 1 to 6. Vendor (rowid + k) % 40 and amount 100k + rowid % 13 give, for rowid 1 and k =
    // 1, vendor V2 and amount 101. Line k = 6 has a different kind, and even k gets a payment
    // date.
    db.exec("begin;"
            "insert into COMPANY (COMPANY) values ('Kelvora Print');"
            "insert into CUST (ID, SNAME) values ('C1', 'Acme'), ('C2', 'Bolt');"
            "with recursive s(i) as (select 1 union all select i + 1 from s where i < 50) "
            "insert into EMPLOYEE (ID, NAME) select printf('S%02d', i), printf('Sales %02d', i) from s;"
            "with recursive w(i) as (select 1 union all select i + 1 from w where i < " + n + ") "
            "insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT1, COST, FDATE, "
            "送貨日期, 結案日期, 發票號碼, REM) "
            "select printf('W%06d', i), '一般', '1130105', 'C' || (i % 2 + 1), printf('S%02d', i % 50 + 1), "
            "'Card ' || i, 'P' || (i % 300), 1000 + i % 7, 3, 20000 + i % 1000, 0, '', '', '', 'INV' || i, "
            "case when i % 5 = 0 then 'rush' end from w;"
            "with recursive v(k) as (select 1 union all select k + 1 from v where k < 6) "
            "insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) "
            "select PO, case k when 6 then '採 購' else '印 刷' end, 'V' || ((rowid + k) % 40), "
            "'Vendor ' || ((rowid + k) % 40), 100 * k + rowid % 13, case when k % 2 = 0 then '1130110' else '' end "
            "from PWORK, v;"
            "commit;");
    // Without staleCosts, COST is set to the sum of the order's payables. With staleCosts it stays
    // 0, so no order's cost matches its payables.
    if (!staleCosts)
        db.exec("update PWORK set COST = (select sum([SUM]) from VENDERAC where VENDERAC.PO = PWORK.PO);");
}

}  // namespace

int main(int argc, char** argv)
{
    // This is set before QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, so ORDERS and RUNS are never handed to it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const long orders = argc > 1 ? std::atol(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    namespace query = kelvora::query;
    // Messages are collected here instead of being shown, so any message after a run marks it as
    // failed.
    kelvora::ui::ScopedRecordedMessages messages;
    kelvora::test::TempDatabase db;
    fill(db, orders, false);

    auto& sv = kelvora::startup::shared();
    sv.ConnectionString = db.connectionString();
    sv.WorkstationId = "BENCH\\user";
    sv.CurrentUserName = sv.AdminUserName = "admin";
    sv.CostRightsLoaded = true;
    sv.ProfitPercentOption = "1";

    // The callback stamps this time, which splits each run into the part before the report opens
    // and the layout.
    Clock::time_point reportOpened;
    int pages = 0;
    // Runs in place of the modal preview: it lays the report out and counts pages, but paints
    // nothing.
    query::OutputRegistry::instance().registerReport("rptKelvora", [&](query::ReportMode, QWidget*) {
        reportOpened = Clock::now();
        auto report = kelvora::reports::makeRptKelvora();
        pages = report->run().pageCount();
    });
    Screen screen;
    screen.s.reportChoice = query::choice::CostList1;
    screen.s.pageBySalesperson = true;

    std::vector<double> total, before, layout;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        query::OutputRun().runSelectedReport(screen);
        const auto end = Clock::now();
        if (!messages.messages.empty()) {
            std::fprintf(stderr, "run failed: %s\n", messages.messages.front().text.toUtf8().constData());
            return 1;
        }
        total.push_back(ms(end - start));
        // Both parts add up to the total, because they share the start, end and reportOpened
        // stamps.
        before.push_back(ms(reportOpened - start));
        layout.push_back(ms(end - reportOpened));
    }
    // Both take the vector by value, so sorting in median leaves the series unchanged. With an
    // even count the upper middle is taken: four values give the one at index 2.
    auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The payable count is computed as six per order, matching fill.
    std::printf("%ld work orders, %ld payables, %d pages, %d runs\n", orders, orders * 6, pages, runs);
    std::printf("| step | best | median |\n| --- | ---: | ---: |\n");
    std::printf("| criteria, repair, check, refill, company | %.0f ms | %.0f ms |\n", best(before), median(before));
    std::printf("| rptKelvora laid out (vendor lists, totals) | %.0f ms | %.0f ms |\n", best(layout), median(layout));
    std::printf("| button to laid-out preview | %.0f ms | %.0f ms |\n", best(total), median(total));

    // The first run after the payables changed everywhere: every cost repaired.
    kelvora::test::TempDatabase stale;
    // A second database is filled with stale costs, and the shared connection string is switched
    // to it. The screen and the registered callback are reused.
    fill(stale, orders, true);
    sv.ConnectionString = stale.connectionString();
    const auto start = Clock::now();
    // This run is timed once from start to end, and its messages are not checked.
    query::OutputRun().runSelectedReport(screen);
    std::printf("| the same with every cost to repair (one run) | | %.0f ms |\n", ms(Clock::now() - start));
    return 0;
}
