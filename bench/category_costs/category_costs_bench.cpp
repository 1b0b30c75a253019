// The layouts and tables with category amounts over a sample database:
// report choices 成本分析2 (rptKelvora3 and rptKelvora3_1) and 成本分析總表
// (rptKelvora6 with 印分項成本, rptKelvora13 without) from the output button
// to the laid-out report (criteria, cost repair, check, company name, the
// category amounts of the run, the run into the page model: everything the
// modal preview needs before it paints its first page), and tables three
// and three-one from 開始轉檔 to the saved workbook; and the category
// amounts of a whole run read alone, once with one statement for the run and
// once with one prepared statement per row.
//
//   kelvora_bench_category_costs DATABASE [RUNS]     default: 3 runs
#include "excel/export_state.h"
#include "excel/table_three.h"
#include "excel/table_three_one.h"
#include "platform/report/report.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/category_costs.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "reports/frame/category_cells.h"
#include "startup/shared_values.h"
#include "../support/export_bench.h"
#include "../support/timing.h"
#include "support/fake_screen.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace query = kelvora::query;
namespace reports = kelvora::reports;
using kelvora::bench::Figures;
using kelvora::bench::millisecondsSince;

using Screen = kelvora::test::FakeScreen;

// One report to time: the registered name, the screen settings it runs under, and the factory that
// builds it.
struct Layout {
    // The name is registered in a registry that was just cleared, so it is the only report
    // registered while this layout is timed; it also heads the printed row.
    const char* name;
    // Copied to screen.s.reportChoice: the two rptKelvora3 layouts use CostList2 and the other two
    // use Summary.
    int choice;
    // Copied to screen.s.noCostPrice; among the layouts it is set only for rptKelvora3.
    bool noCostPrice;
    // Copied to screen.s.splitByCategory; among the layouts it is set only for rptKelvora6.
    bool splitByCategory;
    // Each call builds a new report, so every run lays out a fresh one.
    std::function<std::unique_ptr<kelvora::report::Report>()> make;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string database = argv[1];
    // RUNS is read with atoi and defaults to 3.
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    kelvora::bench::ExportBenchApplication app(argv[0]);
    auto& sv = kelvora::startup::shared();
    // The criteria are set up for CostList2 before the shared values below are changed; the same
    // call is repeated before each later section.
    kelvora::bench::setUpExportCriteria(database, query::choice::CostList2);
    sv.WorkstationId = "BENCH\\user";
    sv.CostRightsLoaded = true;

    // The pairs differ only in the check boxes: rptKelvora3 and rptKelvora3_1 both use CostList2
    // and differ in noCostPrice, and rptKelvora6 and rptKelvora13 both use Summary and differ in
    // splitByCategory.
    const Layout layouts[] = {
        {"rptKelvora3", query::choice::CostList2, true, false, reports::makeRptKelvora3},
        {"rptKelvora3_1", query::choice::CostList2, false, false, reports::makeRptKelvora3_1},
        {"rptKelvora6", query::choice::Summary, false, true, reports::makeRptKelvora6},
        {"rptKelvora13", query::choice::Summary, false, false, reports::makeRptKelvora13},
    };
    // A markdown table: one row per layout, then two rows per key set and one row per saved table.
    std::printf("| output | rows | pages | best | median |\n| --- | ---: | ---: | ---: | ---: |\n");
    for (const Layout& l : layouts) {
        int pages = 0;
        int rows = 0;
        auto& registry = query::OutputRegistry::instance();
        // The registry is a singleton, so clearing it drops the callback of the previous layout,
        // whose captured pages, rows and l belong to the finished loop iteration.
        registry.clear();
        // The output run calls this in place of opening the modal preview, so the time stops once
        // the report is laid out, before anything is painted. The mode and the parent widget are
        // ignored.
        registry.registerReport(l.name, [&](query::ReportMode, QWidget*) {
            auto report = l.make();
            // What the output does before its preview opens.
            if (auto* categories = dynamic_cast<reports::CategoryCostLayout*>(report.get()))
                categories->readCategoryCosts();
            // Each run overwrites pages and rows, so the printed figures come from the last run.
            pages = report->run().pageCount();
            rows = report->fields().recordCount();
        });
        Screen screen;
        screen.s.reportChoice = l.choice;
        screen.s.noCostPrice = l.noCostPrice;
        screen.s.splitByCategory = l.splitByCategory;
        Figures figures;
        for (int r = 0; r < runs; ++r) {
            // The list is cleared before each run, so any message left afterwards belongs to this
            // run, and a single message counts as a failure.
            app.messages().messages.clear();
            const auto start = std::chrono::steady_clock::now();
            // A new OutputRun is made for every run, and the screen is reused.
            query::OutputRun().runSelectedReport(screen);
            figures.ms.push_back(millisecondsSince(start));
            // The first run that posts a message stops the program with exit code 1 and prints
            // that message.
            if (!app.messages().messages.empty()) {
                std::fprintf(stderr, "%s: %s\n", l.name, app.lastMessage().c_str());
                return 1;
            }
        }
        std::printf("| %s laid out | %d | %d | %.0f ms | %.0f ms |\n", l.name, rows, pages, figures.best(),
                    figures.median());
        std::fflush(stdout);
    }

    // The category amounts of the run alone: one read of the run against one
    // prepared statement per row, over the same keys.
    {
        // The criteria are set up again for CostList2, so the clauses below do not depend on the
        // Summary layouts timed last.
        kelvora::bench::setUpExportCriteria(database, query::choice::CostList2);
        // One connection serves the key query, both sources and every timed read.
        kelvora::db::Connection connection(sv.ConnectionString);
        for (bool customers : {false, true}) {
            // For customers the clause uses the PerCustomer form, and the query groups by CUST so
            // each customer key appears once; for work orders every selected PO is a key.
            const query::SqlText clause = customers ? query::CriteriaClause({.form = query::ClauseForm::PerCustomer})
                                                    : query::CriteriaClause();
            const kelvora::db::Recordset rows = connection.query(
                std::string(customers ? "select CUST from [Kelvora] " : "select PO from [Kelvora] ") + clause.text
                    + (customers ? " group by CUST " : ""),
                clause.params);
            // The keys are copied out once, so both ways of reading get the same list in the same
            // order.
            std::vector<kelvora::db::Value> keys;
            for (int r = 0; r < rows.recordCount(); ++r) keys.push_back(rows.at(r, 0));
            std::unique_ptr<query::CategorySource> source;
            // The customer source is built from the criteria and the shared values, and the
            // work-order source from the clause alone.
            if (customers)
                source = std::make_unique<query::CustomerCategorySource>(connection, query::criteria(), sv);
            else
                source = std::make_unique<query::WorkOrderCategorySource>(connection, clause);
            Figures whole, perRow;
            // In each run the whole-run read and the per-row read alternate over the same source
            // and keys; their results are discarded and only the time is kept.
            for (int r = 0; r < runs; ++r) {
                auto start = std::chrono::steady_clock::now();
                query::RunCategoryCosts::read(*source, keys);
                whole.ms.push_back(millisecondsSince(start));
                start = std::chrono::steady_clock::now();
                query::RunCategoryCosts::readRowByRow(*source, keys);
                perRow.ms.push_back(millisecondsSince(start));
            }
            const char* what = customers ? "customers" : "work orders";
            std::printf("| category amounts of the %s, one read of the run | %zu | | %.0f ms | %.0f ms |\n", what,
                        keys.size(), whole.best(), whole.median());
            std::printf("| the same, one prepared read per row | %zu | | %.0f ms | %.0f ms |\n", keys.size(),
                        perRow.best(), perRow.median());
            std::fflush(stdout);
        }
    }

    // The temporary directory and the workbook written into it are removed when dir goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    kelvora::bench::setUpExportCriteria(database, query::choice::CostList2);
    // Pairs a printed name with the export function that runs it.
    struct Table {
        const char* name;
        kelvora::excel::ExportOutcome (*run)(kelvora::excel::ExportState&);
    };
    for (const Table& t : {Table{"table three", kelvora::excel::ExportTable3},
                           Table{"table three-one", kelvora::excel::ExportTable3_1}}) {
        // One state is used for all the runs of a table, and every run writes to the same path, so
        // each save replaces the previous file.
        kelvora::excel::ExportState state;
        state.ExcelFilePath = dir.filePath(QStringLiteral("table.xlsx")).toStdString();
        Figures figures;
        for (int r = 0; r < runs; ++r) {
            app.messages().messages.clear();
            const auto start = std::chrono::steady_clock::now();
            const auto outcome = t.run(state);
            figures.ms.push_back(millisecondsSince(start));
            // A run counts as a success only if it returns Written and posts exactly one message;
            // no message or more than one fails it.
            if (outcome != kelvora::excel::ExportOutcome::Written || app.messages().messages.size() != 1) {
                std::fprintf(stderr, "%s: %s\n", t.name, app.lastMessage().c_str());
                return 1;
            }
        }
        // ExportedCount is read from the shared state after the last run.
        std::printf("| %s saved | %d | | %.0f ms | %.0f ms |\n", t.name, state.ExportedCount, figures.best(),
                    figures.median());
        std::fflush(stdout);
    }
    return 0;
}
