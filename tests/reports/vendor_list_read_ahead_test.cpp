// The vendor rows of a run read ahead, a block of work orders at a time, are
// for every work order the rows, order and printed fields its own selection
// returns: over a
// generated sample (vendors listed more than once on a work order among
// them), with numbers differing in case only, asked out of order, and not
// in the run's list.
#include "platform/db/connection.h"
#include "platform/values/value_text.h"
#include "reports/vendor_subreports/vendor_list.h"
#include "support/sample_print_shop.h"
#include "startup/shared_values.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvora::reports {
namespace {

// The fields the vendor list prints, row by row.
std::vector<std::vector<db::Value>> printed(db::Recordset rows)
{
    std::vector<std::vector<db::Value>> result;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        result.push_back({rows.field("SVENDER"), rows.field("SUM"), rows.field("PDATE")});
    return result;
}

void expectSameRows(const db::Recordset& actual, const db::Recordset& expected, const std::string& po)
{
    EXPECT_EQ(printed(actual), printed(expected)) << po;
}

TEST(VendorListReadAhead, EveryWorkOrderGetsTheRowsOfItsOwnSelection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string databasePath = test::writeSamplePrintShop(dir);
    startup::resetShared();
    startup::shared().ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + databasePath + ";";

    db::Connection connection(startup::shared().ConnectionString);
    // Numbers that differ in case only, one with its payables stored in the
    // other case, and one stored with a trailing blank (not the same number).
    connection.execute("insert into [VENDERAC] (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values "
                       "('Xa1', '印 前', 'V2', '乙', 5, ''), ('xA1', '印 前', 'V1', '甲', 7, '1130601'), "
                       "('XA1 ', '印 前', 'V1', '甲', 9, ''), ('xb2', '印 前', '', '', 0, '')");

    std::vector<db::Value> workOrders;
    const db::Recordset orders = connection.query("select PO from [Kelvora] order by EMPNO, PO");
    for (const auto& row : orders.rows()) workOrders.push_back(row[0].trimmedBlanks());
    ASSERT_GT(workOrders.size(), 2500u);
    workOrders.insert(workOrders.begin() + 700, {"XA1", "xa1", "xb2", "none"});
    const int repeatedVendors =
        connection.query("select count(*) from (select PO from [VENDERAC] group by PO, VENDER having count(*) > 1)")
            .rows()[0][0].toNumber();
    EXPECT_GT(repeatedVendors, 0);

    VendorListQuery readAhead(workOrders);
    int withRows = 0;
    for (const db::Value& po : workOrders) {
        const db::Recordset alone = connection.query(vendorListSelection(po).text, vendorListSelection(po).params);
        expectSameRows(readAhead.rows(po), alone, po.toText());
        if (alone.recordCount() > 0) ++withRows;
    }
    EXPECT_GT(withRows, 2000);
    EXPECT_EQ(readAhead.rows("XA1").recordCount(), 2);
    EXPECT_EQ(readAhead.rows("xb2").recordCount(), 0);

    // Asked again, out of order, or not in the list: still its own rows.
    for (const db::Value& po : {workOrders[5], workOrders[1200], db::Value("XA1"), db::Value("unlisted")})
        expectSameRows(readAhead.rows(po), connection.query(vendorListSelection(po).text, vendorListSelection(po).params),
                       po.toText());

    // Without a list every work order is read on its own.
    VendorListQuery alone;
    expectSameRows(alone.rows(workOrders[10]),
                   connection.query(vendorListSelection(workOrders[10]).text, vendorListSelection(workOrders[10]).params),
                   workOrders[10].toText());
}

}  // namespace
}  // namespace kelvora::reports
