#pragma once
// The fourteen cost categories of the payables, in the order of the report
// columns, cells and totals, and the one rule that puts a payable's kind
// into a category: its text (a null read as empty), with leading and
// trailing blanks (character 32) removed, equals the category's text
// exactly. Nothing else is normalised: full-width and half-width characters
// differ, inner spaces count. The purchasing kind "採 購" is no category;
// every query that sums payables per category leaves it out.
#include "platform/db/value.h"
#include "platform/report/report.h"
#include "query/criteria_clause.h"

#include <QString>
#include <array>
#include <string_view>

namespace kelvora::reports {

inline constexpr int kCostCategoryCount = 14;

inline constexpr std::array<std::string_view, kCostCategoryCount> CostCategories = {
    "印 前", "製 版", "紙 品", "印 刷", "上 光", "裱 紙", "軋 工",
    "糊 工", "裁 摺", "裝 訂", "刀 模", "燙 金", "運 送", "其 它"};

// Amounts per category, in CostCategories order.
using CategoryTotals = std::array<double, kCostCategoryCount>;

// The index of the category a payable's kind belongs to, or -1 for none.
int matchCostCategory(const db::Value& kind);

// The layout names of a category's detail cell ("txt印前") and of its total
// box ("txt印前_S"): the category's two characters without the blank.
QString categoryCellName(int index);
QString categoryTotalName(int index);

// Fills the fourteen category cells of the current section instance from
// `statement` (rows of KIND and 金額), under the hourglass pointer on a
// connection of its own: the cells are emptied first; each row
// whose kind matches a category writes its amount, whole units with
// thousands separated, into that category's cell (a later row of the same
// category replaces the earlier one) and adds the amount with all its
// decimals to `totals`; rows without a category are skipped. Every failure
// (connection, statement, a row) is swallowed without a message: the cells
// and totals stay as far as they were filled.
void fillCategoryCosts(report::Report& report, const query::SqlText& statement, CategoryTotals& totals);

// The caption of a category's column: its text as listed ("印 前").
QString categoryCaption(int index);

}  // namespace kelvora::reports
