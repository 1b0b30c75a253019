#pragma once
// srptKelvora: the vendor payables of one work order, from [Kelvora1], as
// cells across the work order's block (8 columns, then a further row):
// the vendor's short name over the amount. A confirmed amount prints in
// parentheses and red, an unconfirmed one plain and green.
#include "platform/report/report.h"
#include "query/criteria_clause.h"

#include <memory>
#include <string>

namespace kelvora::reports {

// Every payable row of the work order except those with an empty vendor
// code and a zero amount, in vendor-code order.
query::SqlText vendorListSelection(const std::string& po);

class VendorList : public report::Report {
public:
    // The statement is built now, for the work order given (the trimmed PO
    // of the row being printed); the rows are read when the subreport runs.
    explicit VendorList(const std::string& po);

protected:
    void initialize() override;
    void format(report::Section& section, const report::FormatInfo& info) override;

private:
    query::SqlText sql_;
};

std::unique_ptr<report::Report> makeVendorList(const std::string& po);

}  // namespace kelvora::reports
