#pragma once
// The category columns of the layouts that print payables by cost category
// (the cost list by category, the customer summary by category): the names
// of their cells and total boxes, their captions, and the amounts of the
// run, read for all its rows before the output opens.
#include "platform/db/recordset.h"
#include "platform/report/report.h"
#include "query/category_costs.h"
#include "query/cost_categories.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvora::reports {

// The layout names of a category's detail cell ("txt印前") and of its total
// box ("txt印前_S"): the category's two characters without the blank.
QString categoryCellName(int index);
QString categoryTotalName(int index);
// The caption of a category's column: its text as listed ("印 前").
QString categoryCaption(int index);

// A layout that prints category amounts: it reads them for its whole run
// before the output opens (the run reads them itself otherwise).
class CategoryCostLayout {
public:
    virtual ~CategoryCostLayout() = default;
    // Binds the run's rows and reads their category amounts, once; what
    // could not be read.
    virtual const query::CategoryReadFailures& readCategoryCosts() = 0;
    virtual query::CategoryRows categoryRows() const = 0;
};

// The category amounts of one run of a layout and the run's totals.
class CategoryCells {
public:
    explicit CategoryCells(query::CategoryRows rows) : rows_(rows) {}

    query::CategoryRows rows() const { return rows_; }
    bool isRead() const { return costs_.has_value(); }
    // Reads the amounts of every row of `rows` by its field `keyField`,
    // under the hourglass, on a connection of its own: one read of the run,
    // row by row when that fails. A connection that cannot be opened counts
    // every row as failed.
    void read(const db::Recordset& rows, const char* keyField,
              const std::function<std::unique_ptr<query::CategorySource>(db::Connection&)>& source);
    const query::CategoryReadFailures& failures() const;

    // The fourteen cells of the current detail instance for the row with
    // `key`: emptied, then each category with payables shows their sum in
    // whole units ("###,###,##0") and adds it, with all its decimals, to the
    // totals. A row whose amounts could not be read keeps them empty.
    void write(report::Report& report, const db::Value& key);
    // The fourteen total boxes: FormatAmount of each total's plain text.
    void writeTotals(report::Report& report) const;
    void resetTotals() { totals_.fill(0); }

private:
    query::CategoryRows rows_;
    std::optional<query::RunCategoryCosts> costs_;
    query::CategoryReadFailures connectionFailure_;
    query::CategoryTotals totals_{};
};

}  // namespace kelvora::reports
