#pragma once
// rpt營業額總表: the turnover summary. A landscape page with the heading at
// the top of every page, one block of four rows per ROC year of the
// turnover work table (sales, cost, gross profit, margin) across twelve
// month columns and a total column, and the grand totals once at the end;
// amounts in thousands as the table holds them.
//
// The report prints the rows it is given, those the run's own rebuild
// read inside its transaction (RebuildTurnoverRows), so that a rebuild by
// another workstation while the print dialog is open changes nothing it
// prints. Given none, it reads the table ordered by year through the
// connection string of the settings it was given. It takes the criteria of
// the run that opens it (copied when it is created). A report object
// serves one run.
#include "platform/db/recordset.h"
#include "platform/report/report.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <optional>
#include <string>

namespace kelvora::turnover {

// The name the output run opens it by.
inline constexpr const char* kTurnoverLayout = "rpt營業額總表";

class TurnoverSummaryReport : public report::Report {
public:
    TurnoverSummaryReport(const query::QueryCriteria& criteria, const startup::SharedValues& settings,
                          std::optional<db::Recordset> builtRows = std::nullopt);

    // Raised by the heading once per page, back to 0 after the grand totals.
    int pageCounter() const { return pageCounter_; }
    // Sums of the year rows' totals so far; back to 0 after the grand totals.
    double runSales() const { return runSales_; }
    double runCost() const { return runCost_; }
    double runProfit() const { return runProfit_; }

protected:
    void initialize() override;
    void reportStart() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    void buildHeading(report::Section& heading);
    void buildYearRows(report::Section& detail);
    void buildGrandTotals(report::Section& totals);

    void formatHeading();
    void formatYear();
    void formatGrandTotals();

    // The margin row's boxes from the profit and base rows of one block;
    // suffix "" for a year, "_S" for the grand totals.
    void writeMargins(const QString& suffix, const QString& totalBase, const QString& totalProfit,
                      const QString& totalMargin);
    // Empties the sales, cost and profit month cells whose value is 0.
    void emptyZeroMonths(const QString& suffix);
    bool marginsOnSales() const;

    query::QueryCriteria criteria_;
    startup::SharedValues settings_;
    std::optional<db::Recordset> builtRows_;
    int pageCounter_ = 0;
    double runSales_ = 0;
    double runCost_ = 0;
    double runProfit_ = 0;
};

}  // namespace kelvora::turnover
