#pragma once
// Shared set-up of the table-three tests: the criteria and settings the main
// window leaves for report choice 2 (every work order matches), a temporary
// database with work orders and their payables, and a fill of either table
// from it onto a workbook model, as the run frame does it.
#include "excel/export_criteria.h"
#include "excel/export_run.h"
#include "excel/table_three.h"
#include "excel/table_three_one.h"
#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <cstdio>
#include <string>

namespace kelvora::excel::test {

// An unrestricted run of report choice 2, company name printed, margins on
// cost.
inline void resetForCostList2()
{
    resetForExport(query::choice::CostList2, "宏遠印刷");
    query::criteria().PrintCompanyName = true;
}

// "'it''s'" for a text, "null" for none.
inline std::string sqlText(const char* text) { return text ? kelvora::db::quoteLiteral(text) : std::string("null"); }

// A database with the customers and the salesperson the work orders name.
class Table3Database {
public:
    Table3Database()
    {
        db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲'), ('C2', 'O''Brien');"
                "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');");
    }

    // A work order; quantities and amounts as SQL expressions ("null" for none).
    void addOrder(const std::string& po, const char* kind = "一般", const char* cust = "C1",
                  const std::string& qty = "4", const std::string& amt1 = "1234", const std::string& cost = "1000",
                  const char* code = "P-01", const char* desc = "月曆")
    {
        db.exec("insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, AMT1, COST, FDATE) values (" +
                sqlText(po.c_str()) + ", " + sqlText(kind) + ", '1131201', " + sqlText(cust) + ", '', 'E1', " +
                sqlText(desc) + ", " + sqlText(code) + ", " + qty + ", " + amt1 + ", " + cost + ", '')");
    }
    // n plain work orders W0001, W0002 ... with one payable each.
    void addNumberedOrders(int n)
    {
        for (int i = 1; i <= n; ++i) {
            char po[16];
            std::snprintf(po, sizeof po, "W%04d", i);
            addOrder(po, "一般", "C1", "10", "100", "60");
            addPayable(po, "印 刷", "60");
        }
    }
    void addPayable(const std::string& po, const char* kind, const std::string& sum)
    {
        db.exec("insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values (" + sqlText(po.c_str()) +
                ", " + sqlText(kind) + ", 'V1', '廠商', " + sum + ", '')");
    }

    // Fills the sheet with the table over the database, as the run frame
    // does between creating the workbook and its page setup.
    void fill(const TableExport& table, sheet::Worksheet& sheet, ExportState& state) const
    {
        db::Connection connection(db.connectionString());
        const query::SqlText selection = table.selection();
        db::Recordset records = connection.query(selection.text, selection.params);
        records.moveFirst();
        ExportRunContext context{sheet, connection, records, state};
        table.fill(context);
    }

    kelvora::test::TempDatabase db;
};

// A fresh database of n numbered work orders and a fresh workbook that the
// table has filled from it.
struct NumberedOrdersSheet {
    NumberedOrdersSheet(const TableExport& table, int orders)
    {
        data.addNumberedOrders(orders);
        data.fill(table, sheet, state);
    }

    Table3Database data;
    sheet::Workbook book;
    sheet::Worksheet& sheet = book.activeSheet();
    ExportState state;
};

}  // namespace kelvora::excel::test
