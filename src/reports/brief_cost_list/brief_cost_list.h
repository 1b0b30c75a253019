#pragma once
// rptKelvora11: the brief cost list of report choice 成本分析簡表. One line per
// selected work order in order of work-order number (customer, product,
// quantity, sales, cost, profit and margin), and one total line for the
// run. Portrait.
#include "platform/report/report.h"
#include "reports/frame/title_block.h"

#include <memory>

namespace kelvora::reports {

class BriefCostList : public report::Report {
public:
    BriefCostList();

protected:
    void initialize() override;
    void reportStart() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    void buildTitleBlock(report::Section& s);
    void buildDetail(report::Section& s);
    void buildTotals(report::Section& s);

    TitleBlock titleBlock_{
        {.companyInTitle = false, .title = "成本分析簡表",
         .closingDateCase = true, .profitRange = true, .printDate = true},
        PageCounter::Numbering::ThroughTheRun};
    bool marginOnSales_ = false;
};

std::unique_ptr<BriefCostList> makeRptKelvora11();

}  // namespace kelvora::reports
