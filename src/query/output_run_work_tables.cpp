/*
 * Refills the two per-workstation work tables that the output run reads, and builds the selection
 * that finds repeated products in one of them. Each refill opens a transaction, deletes only this
 * workstation's rows, inserts the new ones and commits; an error before the commit rolls back, so
 * the old rows stay. The product key that the SQL concatenation writes into PKEY has the same
 * layout as productKey: salesperson code, separator, product code.
 */
#include "query/output_run_work_tables.h"

#include "platform/failures/row_failure.h"

namespace kelvora::query {

// For example, "A1" with "23" and "A12" with "3" give different keys, because the separator sits
// at a different position.
std::string productKey(std::string_view empNo, std::string_view code)
{
    std::string key(empNo);
    key += kProductKeySeparator;
    key += code;
    return key;
}

void refillVendorTotalsTable(db::Connection& connection, const db::Recordset& workOrders,
                             const std::string& workstationId)
{
    // The two indexes are looked up by name once; the choice-1 check keeps only these two fields.
    const int po = workOrders.fieldIndex("PO");
    const int empNo = workOrders.fieldIndex("EMPNO");
    db::Transaction transaction(connection);
    // The delete is keyed by IDUSER, so rows that other workstations wrote are left alone.
    connection.execute("delete from [Kelvora_tmp1] where IDUSER = ? ", {workstationId});
    db::Statement insert = connection.prepare("insert into [Kelvora_tmp1] (IDUSER, PO, EMPNO) values (?, ?, ?)");
    for (int row = 0; row < workOrders.recordCount(); ++row) {
        const db::Value& number = workOrders.at(row, po);
        // atRow reports an insert failure with the work order number as stored, so the message
        // names the row.
        failures::atRow({failures::RowKind::WorkOrder, number.toStoredText(), {}}, [&] {
            // The PO is bound exactly as read, so the later join with the payables matches it;
            // only EMPNO is trimmed.
            insert.execute({workstationId, number, workOrders.at(row, empNo).trimmedBlanks()});
        });
    }
    transaction.commit();
}

void refillSameProductTable(db::Connection& connection, const QueryCriteria& criteria,
                            const startup::SharedValues& settings)
{
    SqlText insert;
    insert += "insert into [Kelvora_tmp] select ";
    // The workstation id and the separator are bound as parameters rather than written into the
    // SQL text.
    insert += SqlText{"? as PID, EMPNO & ? & CODE as PKEY, ",
                      {settings.WorkstationId, std::string(kProductKeySeparator)}};
    insert += "EMPNO, NAME, PO, ODATE, CODE, [DESC], CUST, SNAME, QTY, PRICE, AMT, [SUM], 利潤 "
              "from [Kelvora] ";
    // The profit-range and invoice pieces of the clause are left out of this selection.
    insert += CriteriaClause(criteria, settings, {.profitRange = false, .invoice = false});

    db::Transaction transaction(connection);
    // The delete and the insert-select commit together.
    connection.execute("delete from [Kelvora_tmp] where PID = ? ", {settings.WorkstationId});
    connection.execute(insert.text, insert.params);
    transaction.commit();
}

SqlText sameProductSelection(const std::string& workstationId)
{
    // The product key begins with the salesperson code, so its order is that
    // of salesperson and product code, a null taken as empty and compared
    // without case as the count compares them.
    return SqlText{
        "select [Kelvora_tmp].*, "
        "UCase([Kelvora_tmp].EMPNO & '') as SALESPERSON_KEY, UCase([Kelvora_tmp].PKEY) as PRODUCT_KEY "
        "from [Kelvora_tmp] inner join "
        "(select PKEY from [Kelvora_tmp] where PID = ? group by PKEY having count(*) > 1) as tmp "
        "on [Kelvora_tmp].PKEY = tmp.PKEY "
        "where [Kelvora_tmp].PID = ? "
        "order by [Kelvora_tmp].PKEY, [Kelvora_tmp].PO ",
        {workstationId, workstationId}};
}

}  // namespace kelvora::query
