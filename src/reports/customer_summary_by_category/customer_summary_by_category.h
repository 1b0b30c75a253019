#pragma once
// rptKelvora6: the customer summary by category of report choice
// 成本分析總表 with 印分項成本 ticked. One block per customer in order of
// customer code: the customer's summed sales, cost and profit and the
// payables of the customer's work orders in the fourteen cost categories
// (the work orders of the selected kind, period and work-order range);
// at the end the number of customers, the totals and each category's
// total. Landscape.
#include "platform/report/report.h"
#include "query/criteria_clause.h"
#include "reports/frame/title_block.h"
#include "reports/frame/category_cells.h"

#include <memory>
#include <string>

namespace kelvora::reports {

class CustomerSummaryByCategory : public report::Report, public CategoryCostLayout {
public:
    CustomerSummaryByCategory();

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

    TitleBlock titleBlock_{
        {.companyInTitle = true, .title = "成本分析總表",
         .closingDateCase = false, .profitRange = false, .printDate = false},
        PageCounter::Numbering::ThroughTheRun};
    CategoryCells categoryCells_{query::CategoryRows::Customers};
    int customerCount_ = 0;
};

std::unique_ptr<CustomerSummaryByCategory> makeRptKelvora6();

}  // namespace kelvora::reports
