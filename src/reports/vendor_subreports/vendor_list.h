#pragma once
// srptKelvora: the vendor payables of one work order, from [Kelvora1], as
// cells across the work order's block (8 columns, then a further row):
// the vendor's short name over the amount. A confirmed amount prints in
// parentheses and red, an unconfirmed one plain and green.
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "query/criteria_clause.h"

#include <memory>
#include <string>

namespace kelvora::reports {

// Every payable row of the work order except those with an empty vendor
// code and a zero amount, in vendor-code order.
query::SqlText vendorListSelection(const std::string& po);

// The vendor rows of one work order after another, for one run of a cost
// list: one connection and one prepared statement serve every work order of
// the run (a connection per work order would read the database schema
// again for each of them).
class VendorListQuery {
public:
    VendorListQuery();   // opens the program's database
    db::Recordset rows(const std::string& po);

private:
    db::Connection connection_;
    db::Statement statement_;
};

class VendorList : public report::Report {
public:
    // Prints the vendor rows of one work order, read when it was created.
    explicit VendorList(db::Recordset rows);

protected:
    void format(report::Section& section, const report::FormatInfo& info) override;
};

std::unique_ptr<report::Report> makeVendorList(db::Recordset rows);

}  // namespace kelvora::reports
