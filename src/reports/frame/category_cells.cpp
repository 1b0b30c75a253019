/*
 * Reads the cost-category amounts of a whole run once, on a connection of its own, keyed by each
 * row's key field. It then fills each detail instance's category cells from those amounts and sums
 * them into the run's totals for the total boxes. read must come before write: until it has run,
 * and after a failed read, write only empties the cells. Cell and total box names come from the
 * category captions with their blanks removed.
 */
#include "reports/frame/category_cells.h"

#include "platform/db/db_error.h"
#include "platform/ui/wait_cursor.h"
#include "platform/values/value_text.h"
#include "reports/frame/layout_text.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

QString categoryCaption(int index)
{
    const std::string_view c = query::CostCategories.at(static_cast<std::size_t>(index));
    return QString::fromUtf8(c.data(), static_cast<int>(c.size()));
}

// Removing the blank turns a caption such as "印 前" into the cell name "txt印前".
QString categoryCellName(int index) { return QStringLiteral("txt") + categoryCaption(index).remove(QLatin1Char(' ')); }

QString categoryTotalName(int index) { return categoryCellName(index) + QStringLiteral("_S"); }

void CategoryCells::read(const db::Recordset& rows, const char* keyField,
                         const std::function<std::unique_ptr<query::CategorySource>(db::Connection&)>& source)
{
    const ui::WaitCursor wait;
    std::vector<db::Value> keys;
    // All keys are collected before the connection opens, so the amounts of the whole run are read
    // in one call.
    const int key = rows.fieldIndex(keyField);
    for (int row = 0; row < rows.recordCount(); ++row) keys.push_back(rows.at(row, key));
    try {
        db::Connection connection(startup::shared().ConnectionString);
        const std::unique_ptr<query::CategorySource> from = query::installedCategorySource(source(connection));
        costs_ = query::RunCategoryCosts::read(*from, keys);
        // Returning here skips the emplace below, which would otherwise replace the amounts just
        // read with an empty set.
        return;
    } catch (...) {
        // No row is at fault: the failure is told without one.
        connectionFailure_ = {static_cast<int>(keys.size()), {}, std::current_exception()};
    }
    // The empty set is also made after a failure, so isRead() is true once a read has been tried.
    costs_.emplace();   // nothing read: every row's cells stay empty
}

const query::CategoryReadFailures& CategoryCells::failures() const
{
    // A connection failure takes precedence over the per-row failures. Before any read, the empty
    // connectionFailure_ is returned.
    if (connectionFailure_.count > 0 || !costs_) return connectionFailure_;
    return costs_->failures();
}

void CategoryCells::write(report::Report& report, const db::Value& key)
{
    // Every cell is emptied first, so a row without amounts, or without payables in a category,
    // never shows the previous row's values.
    for (int i = 0; i < query::kCostCategoryCount; ++i) report.textBox(categoryCellName(i)).setText(QString());
    if (!costs_ || connectionFailure_.count > 0) return;
    const query::CategoryAmounts* amounts = costs_->find(key);
    if (!amounts) return;
    for (int i = 0; i < query::kCostCategoryCount; ++i) {
        if (!amounts->has(i)) continue;
        report.textBox(categoryCellName(i)).setText(values::formatNumber(amounts->amount(i), "###,###,##0"));
    }
    // Only rows found in the read amounts add to the totals.
    amounts->addTo(totals_);
}

void CategoryCells::writeTotals(report::Report& report) const
{
    for (int i = 0; i < query::kCostCategoryCount; ++i)
        report.textBox(categoryTotalName(i)).setText(amountText(totals_[static_cast<std::size_t>(i)]));
}

}  // namespace kelvora::reports
