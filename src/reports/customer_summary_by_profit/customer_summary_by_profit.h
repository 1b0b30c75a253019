#pragma once
// rptKelvora13: the customer summary of report choice 成本分析總表 (without
// 印分項成本): one line per customer and salesperson of the selected work
// orders with the count, summed sales, cost and profit, the margin and a
// rank, in descending order of profit, and one total line. Portrait.
#include "platform/report/report.h"
#include "query/criteria_clause.h"
#include "reports/frame/title_block.h"
#include "reports/customer_summary_by_profit/profit_rank.h"

#include <memory>

namespace kelvora::reports {

class CustomerSummaryByProfit : public report::Report {
public:
    CustomerSummaryByProfit();

    // The statement the report binds, from the shared criteria.
    static query::SqlText selection();

protected:
    void initialize() override;
    void reportStart() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    void buildTitleBlock(report::Section& s);
    void buildDetail(report::Section& s);
    void buildTotals(report::Section& s);

    TitleBlock titleBlock_{
        {.companyInTitle = false, .title = "成本分析總表",
         .closingDateCase = false, .profitRange = false, .printDate = true},
        PageCounter::Numbering::ThroughTheRun};
    ProfitRank rank_;
    bool marginOnSales_ = false;
};

std::unique_ptr<CustomerSummaryByProfit> makeRptKelvora13();

}  // namespace kelvora::reports
