/*
 * Implements the category rule and the naming of the cells and totals declared with it, and fills
 * a section's category cells from a query. fillCategoryCosts runs the statement on a connection of
 * its own. It matches each row's KIND through matchCostCategory, writes the amount into the cell
 * that categoryCellName names, and adds it into the caller's totals.
 */
#include "reports/cost_list_by_category/cost_categories.h"

#include "platform/db/connection.h"
#include "platform/ui/wait_cursor.h"
#include "platform/values/value_text.h"
#include "startup/format_amount.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

namespace {

// Removes leading and trailing character-32 blanks only.
std::string_view trimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // Empty or all-blank text gives an empty view, which matches no category.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

int matchCostCategory(const db::Value& kind)
{
    const std::string text = kind.toText();
    // The trimmed view points into text, which lives until the function returns.
    const std::string_view trimmed = trimSpaces(text);
    for (int i = 0; i < kCostCategoryCount; ++i)
        if (trimmed == CostCategories[static_cast<std::size_t>(i)]) return i;
    return -1;
}

// Removing the blank turns "印 前" into "txt印前".
QString categoryCellName(int index) { return QStringLiteral("txt") + categoryCaption(index).remove(QLatin1Char(' ')); }

QString categoryTotalName(int index) { return categoryCellName(index) + QStringLiteral("_S"); }

void fillCategoryCosts(report::Report& report, const query::SqlText& statement, CategoryTotals& totals)
{
    // The hourglass while the query runs; pending window events run once.
    const ui::WaitCursor wait;
    // The cells are emptied before the query, so a category without a row, or the rest of a failed
    // read, stays blank.
    for (int i = 0; i < kCostCategoryCount; ++i) report.textBox(categoryCellName(i)).setText(QString());
    try {
        db::Connection connection(startup::shared().ConnectionString);
        const db::Recordset rows = connection.query(statement.text, statement.params);
        const int kind = rows.fieldIndex("KIND");
        const int amount = rows.fieldIndex("金額");
        for (int row = 0; row < rows.recordCount(); ++row) {
            const int category = matchCostCategory(rows.at(row, kind));
            if (category < 0) continue;
            const double value = rows.at(row, amount).toNumber();
            report.textBox(categoryCellName(category)).setText(values::formatNumber(value, "###,###,##0"));
            // The cell shows whole units, but the total keeps every decimal of the amount.
            totals[static_cast<std::size_t>(category)] += value;
        }
    } catch (...) {
        // A failing category query leaves this row's remaining cells empty;
        // the report goes on with the next row.
    }
}

QString categoryCaption(int index)
{
    // at() throws std::out_of_range for an index outside 0 to 13.
    const std::string_view c = CostCategories.at(static_cast<std::size_t>(index));
    return QString::fromUtf8(c.data(), static_cast<int>(c.size()));
}

}  // namespace kelvora::reports
