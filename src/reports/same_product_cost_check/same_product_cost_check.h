#pragma once
// rptKelvora12: the same-product cost check of report choice 相同品名成本.
// For each salesperson, the work orders of the run that share a product
// code with another work order of the same salesperson, grouped by code,
// with a count, the sums and the average unit price per product. Each
// salesperson starts a new page, numbered from 1. Landscape.
//
// Its rows are this workstation's rows of [Kelvora_tmp], which the output
// run refills just before it opens the report.
#include "platform/report/report.h"
#include "reports/frame/title_block.h"
#include "reports/same_product_cost_check/product_rows.h"

#include <memory>

namespace kelvora::reports {

class SameProductCostCheck : public report::Report {
public:
    SameProductCostCheck();

protected:
    void initialize() override;
    void reportStart() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    void buildTitleBlock(report::Section& s);
    void buildDetail(report::Section& s);
    void buildProductFooter(report::Section& s);
    void formatSalespersonHeading(const report::FormatInfo& info);
    void formatDetail();
    void formatProductFooter();

    TitleBlock titleBlock_{
        {.companyInTitle = false, .title = "相同品名成本",
         .closingDateCase = true, .profitRange = false, .printDate = true},
        PageCounter::Numbering::PerGroup};
    ProductRows productRows_;
    // The code and name of the salesperson group's first row.
    db::Value groupEmpNo_;
    db::Value groupName_;
};

std::unique_ptr<SameProductCostCheck> makeRptKelvora12();

}  // namespace kelvora::reports
