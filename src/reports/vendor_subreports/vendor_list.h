#pragma once
// srptKelvora: the vendor payables of one work order, from [Kelvora1], as
// cells across the work order's block (8 columns, then a further row):
// the vendor's short name over the amount. A confirmed amount prints in
// parentheses and red, an unconfirmed one plain and green.
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "query/criteria_clause.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::reports {

// Every payable row of the work order except those with an empty vendor
// code and a zero amount, in vendor-code order.
query::SqlText vendorListSelection(const std::string& po);

// The vendor rows of one work order after another, for one run of a cost
// list: one connection serves every work order of the run (a connection per
// work order would read the database schema again for each of them).
//
// Given the run's work orders in the order the run asks for them, the rows
// are read ahead for a block of them at a time in one statement (each
// statement takes and drops the database's shared lock, and a statement per
// work order spends more on that than on its rows); no lock is held between
// blocks, so other workstations write meanwhile. Each work order gets the
// rows, in the order, that the selection of that work order alone returns.
// A work order asked out of that order is read on its own.
class VendorListQuery {
public:
    // Opens the program's database.
    explicit VendorListQuery(std::vector<std::string> workOrders = {});
    db::Recordset rows(const std::string& po);

private:
    void readNextBlock();

    db::Connection connection_;
    db::Statement statement_;        // one work order
    std::optional<db::Statement> blockStatement_;   // a block of them
    std::vector<std::string> workOrders_;
    std::size_t nextToRead_ = 0;   // first work order of the next block
    std::vector<std::string> fieldNames_;
    // The block read last: its rows by work-order number as the database
    // compares it (ASCII letters without case).
    std::unordered_map<std::string, std::vector<std::vector<db::Value>>> block_;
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
