#pragma once
// rptKelvora6: the customer summary by category of report choice
// 成本分析總表 with 印分項成本 ticked. One block per customer in order of
// customer code: the customer's summed sales, cost and profit and the
// payables of the customer's work orders in the fourteen cost categories;
// at the end the number of customers, the totals and each category's
// total. Landscape.
#include "platform/report/report.h"
#include "query/criteria_clause.h"
#include "reports/frame/title_block.h"
#include "reports/cost_list_by_category/cost_categories.h"

#include <memory>
#include <string>

namespace kelvora::reports {

class CustomerSummaryByCategory : public report::Report {
public:
    CustomerSummaryByCategory();

    // The per-customer category statement: the payables (all but
    // purchasing) of the customer's work orders of the selected kind in the
    // period, for a restricted user only of the work orders the user may
    // see. The work-order range does not apply here.
    static query::SqlText categoryStatement(const std::string& customer);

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
    CategoryTotals categoryTotals_{};
    int customerCount_ = 0;
};

std::unique_ptr<CustomerSummaryByCategory> makeRptKelvora6();

}  // namespace kelvora::reports
