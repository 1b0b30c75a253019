/*
 * Maps a payable's kind text onto an index of CostCategories and collects per-row sums in
 * CategoryAmounts, whose entries stay empty until a matching payable arrives; addTo folds those
 * sums, empty counted as 0, into a run's CategoryTotals.
 */
#include "query/cost_categories.h"

#include <string>

namespace kelvora::query {

int matchCostCategoryText(std::string_view kind)
{
    // Leading and trailing character-32 blanks only: a tab stays.
    const auto first = kind.find_first_not_of(' ');
    // An empty or all-blank kind becomes the empty view, which matches no category.
    const std::string_view trimmed =
        first == std::string_view::npos ? std::string_view() : kind.substr(first, kind.find_last_not_of(' ') - first + 1);
    for (int i = 0; i < kCostCategoryCount; ++i)
        if (trimmed == CostCategories[static_cast<std::size_t>(i)]) return i;
    return -1;
}

int matchCostCategory(const db::Value& kind) { return matchCostCategoryText(kind.toText()); }

void CategoryAmounts::add(const db::Value& kind, double amount)
{
    const int category = matchCostCategory(kind);
    if (category < 0) return;
    std::optional<double>& sum = sums_[static_cast<std::size_t>(category)];
    // The first match turns an empty entry into the amount, so has() tells a zero sum apart from
    // no payable at all.
    sum = sum.value_or(0) + amount;
}

void CategoryAmounts::addRows(const db::Recordset& rows)
{
    const int kind = rows.fieldIndex("KIND");
    const int amount = rows.fieldIndex("金額");
    for (int row = 0; row < rows.recordCount(); ++row) add(rows.at(row, kind), rows.at(row, amount).toNumber());
}

void CategoryAmounts::addTo(CategoryTotals& totals) const
{
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] += sums_[i].value_or(0);
}

}  // namespace kelvora::query
