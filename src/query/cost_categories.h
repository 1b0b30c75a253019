#pragma once
// The fourteen cost categories of the payables, in the order of every
// column, cell and total that shows them, and the one rule that puts a
// payable's kind into a category: its text (a null read as empty), with
// leading and trailing blanks (character 32) removed, equals the category's
// text exactly. Nothing else is normalised: full-width and half-width
// characters differ, inner spaces count. The purchasing kind "採 購" is no
// category; every statement that sums payables per category leaves it out.
//
// The category amounts of one row (a work order, a customer) are the sums
// of every payable of the row that matches each category, so two kinds that
// trim to the same category ("印 前" and " 印 前 ") add up in one cell, and
// a column of cells always adds up to its total.
#include "platform/db/recordset.h"
#include "platform/db/value.h"

#include <array>
#include <optional>
#include <string_view>

namespace kelvora::query {

inline constexpr int kCostCategoryCount = 14;

inline constexpr std::array<std::string_view, kCostCategoryCount> CostCategories = {
    "印 前", "製 版", "紙 品", "印 刷", "上 光", "裱 紙", "軋 工",
    "糊 工", "裁 摺", "裝 訂", "刀 模", "燙 金", "運 送", "其 它"};

// The index of the category a payable's kind belongs to, or -1 for none.
int matchCostCategory(const db::Value& kind);
int matchCostCategoryText(std::string_view kind);

// Sums per category over a run, in CostCategories order.
using CategoryTotals = std::array<double, kCostCategoryCount>;

// The category amounts of one row.
class CategoryAmounts {
public:
    // Adds a payable's amount under the category of its kind; a kind without
    // a category changes nothing.
    void add(const db::Value& kind, double amount);
    // Adds every row of a category read (fields KIND and 金額, a null amount
    // counting as 0).
    void addRows(const db::Recordset& rows);

    // Whether any payable of the row matched the category (its cell shows
    // the amount, 0 included), and the sum of those payables.
    bool has(int category) const { return sums_.at(static_cast<std::size_t>(category)).has_value(); }
    double amount(int category) const { return sums_.at(static_cast<std::size_t>(category)).value_or(0); }
    // Adds the row's amounts to a run's totals.
    void addTo(CategoryTotals& totals) const;

    bool operator==(const CategoryAmounts&) const = default;

private:
    std::array<std::optional<double>, kCostCategoryCount> sums_{};
};

}  // namespace kelvora::query
