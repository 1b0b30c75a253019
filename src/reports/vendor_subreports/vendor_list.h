#pragma once
// srptKelvora: the vendor payables of one work order, from [Kelvora1], as
// cells across the work order's block (8 columns, then a further row):
// the vendor's short name over the amount. A confirmed amount prints in
// parentheses and red, an unconfirmed one plain and green.
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "query/criteria_clause.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::reports {

// Every payable row of the work order except those with an empty vendor
// code and a zero amount, in vendor-code order.
query::SqlText vendorListSelection(const db::Value& po);

// The vendor rows of one work order after another, for one run of a cost
// list: one connection serves every work order of the run (a connection per
// work order would read the database schema again for each of them).
//
// Given the run's work orders, the rows of all of them are read when it is
// created, in number order, a block of work orders per statement (a
// statement per work order spent more on taking and dropping the database's
// shared lock than on its rows), and kept compactly: the fields the vendor
// list prints (SVENDER, SUM and PDATE), each text once. No lock is held
// after that, so other workstations write while the run lays out its pages.
// Each work order gets the rows, in the order, that the selection of that
// work order alone returns. A work order not in the list is read on its own
// (all fields).
class VendorListQuery {
public:
    // Opens the program's database.
    explicit VendorListQuery(const std::vector<db::Value>& workOrders = {});
    db::Recordset rows(const db::Value& po);

private:
    std::uint32_t textIndex(const std::string& text);

    struct Cell {
        double number = 0;
        std::uint32_t text = 0;
        db::Value::Kind kind = db::Value::Kind::Null;
    };
    struct Range {
        std::uint32_t first = 0, count = 0;
    };

    db::Connection connection_;
    db::Statement statement_;   // one work order
    // The numbers read, as the database compares them (db::keyOf), sorted, with the range of each one's rows in cells_
    // (three cells a row).
    std::vector<std::string> numbers_;
    std::vector<Range> ranges_;
    std::vector<Cell> cells_;
    std::vector<std::string> texts_;
    std::unordered_map<std::string, std::uint32_t> textIndex_;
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
