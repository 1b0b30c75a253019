#pragma once
// The cost list by category of report choice 成本分析2: two lines per work
// order in order of work-order number (number, customer, quantity, sales,
// cost, profit; product code and name, unit price and the work order's
// payables in the fourteen cost categories), and after the last work order
// the category totals, the count and the totals of quantity, sales, cost
// and profit.
//
// Two layouts share it: rptKelvora3 (不印成本單價 ticked: the unit price in
// parentheses under the profit, no cost unit price) and rptKelvora3_1 (the
// unit price in a column of its own, the cost unit price on the second
// line, the category columns 960 twips further right, A4 paper).
#include "platform/report/report.h"
#include "reports/frame/title_block.h"
#include "reports/frame/category_cells.h"

namespace kelvora::reports {

class CostListByCategory : public report::Report, public CategoryCostLayout {
public:
    enum class Variant { NoCostPrice, WithCostPrice };
    explicit CostListByCategory(Variant variant);

    const query::CategoryReadFailures& readCategoryCosts() override;
    query::CategoryRows categoryRows() const override { return categoryCells_.rows(); }

protected:
    void initialize() override;
    void reportStart() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    void buildTitleBlock(report::Section& s);
    void buildDetail(report::Section& s);
    void buildTotals(report::Section& s);
    void formatDetail();
    void formatTotals();
    static query::SqlText selectionClause();

    bool withCostPrice_;
    TitleBlock titleBlock_{
        {.companyInTitle = true, .title = "成本分析",
         .closingDateCase = true, .profitRange = true, .printDate = false},
        PageCounter::Numbering::ThroughTheRun};
    CategoryCells categoryCells_{query::CategoryRows::WorkOrders};
    int workOrderCount_ = 0;
};

}  // namespace kelvora::reports
