#pragma once
// The cost list with vendors of report choice 成本分析1: one block per work
// order (category and number, customer, product, sales, cost, profit and
// margin, quantity, unit price and cost per unit, the invoice number and
// the remark when asked), the work order's vendor payables beside it, and
// a totals footer with the vendor totals of the work orders above it.
//
// Two layouts share it: rptKelvora (by salesperson: one group per
// salesperson name, each after the first on a new page, numbered from 1,
// with its own totals and vendor totals) and rptKelvora2 (one list of the
// whole run, the salesperson's name in each block, one totals footer).
#include "platform/report/report.h"
#include "reports/frame/title_block.h"
#include "reports/vendor_subreports/vendor_list.h"

#include <memory>
#include <set>
#include <string>

namespace kelvora::reports {

class CostListWithVendors : public report::Report {
public:
    enum class Variant { BySalesperson, WholeRun };
    explicit CostListWithVendors(Variant variant);

    Variant variant() const { return variant_; }

protected:
    void initialize() override;
    void reportStart() override;
    void reportEnd() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    void buildTitleBlock(report::Section& s);
    void buildDetail(report::Section& s);
    void buildTotals(report::Section& s);
    void formatTitleBlock(const report::FormatInfo& info);
    void formatDetail();
    void formatTotals();

    Variant variant_;
    bool bySalesperson_;
    TitleBlock titleBlock_;
    bool marginOnSales_ = false;
    int workOrderCount_ = 0;                 // rptKelvora2: work orders since the last footer
    std::set<std::string> groupCodes_;       // salesperson codes of the group being printed
    std::unique_ptr<VendorListQuery> vendors_;  // open while the report runs
};

}  // namespace kelvora::reports
