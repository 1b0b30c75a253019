/*
 * Builds the vendor totals query over this workstation's run, optionally limited to a set of
 * salesperson codes. It counts the rows on a connection of its own and prints those same rows as
 * cells across a 13-column subreport.
 */
#include "reports/vendor_subreports/vendor_totals.h"

#include "platform/db/connection.h"
#include "reports/frame/cost_report.h"
#include "reports/frame/layout_style.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

query::SqlText vendorTotalsSelection(const std::string& workstationId, const SalespersonCodes& codes)
{
    query::SqlText sql{"select VENDERAC.VENDER, VENDERAC.SVENDER, sum(val(VENDERAC.[SUM])) as [SUM] "
                       "from Kelvora_tmp1 INNER JOIN VENDERAC ON Kelvora_tmp1.PO = VENDERAC.PO "
                       "where Kelvora_tmp1.IDUSER = ? and VENDERAC.[KIND] <> '採 購' ",
                       {workstationId}};
    // Without codes, no EMPNO filter applies. An empty set adds "1 = 0" so no rows match, since an
    // empty IN list would not be valid SQL.
    if (codes) {
        if (codes->empty()) {
            sql += " and 1 = 0 ";
        } else {
            sql += " and Kelvora_tmp1.EMPNO in (";
            bool first = true;
            // One placeholder per code, bound after the workstation id: {"A","B"} gives "in (?,
            // ?)".
            for (const std::string& code : *codes) {
                sql += first ? "?" : ", ?";
                sql.params.push_back(db::Value::stored(code));
                first = false;
            }
            sql += ") ";
        }
    }
    // The HAVING clause drops groups that have both an empty vendor code and a zero total.
    sql += "group by VENDERAC.VENDER, VENDERAC.SVENDER "
           "having VENDERAC.VENDER <> '' or sum(val(VENDERAC.[SUM])) <> 0 "
           "order by VENDERAC.VENDER ";
    return sql;
}

VendorTotalsCount CountVendorTotals(const std::string& workstationId, const SalespersonCodes& codes)
{
    VendorTotalsCount result;
    try {
        db::Connection connection(startup::shared().ConnectionString);
        const query::SqlText sql = vendorTotalsSelection(workstationId, codes);
        result.rows = connection.query(sql.text, sql.params);
        result.count = result.rows.recordCount();
    } catch (...) {
        result = {};
    }
    return result;
}

VendorTotals::VendorTotals(db::Recordset rows) : Report(QStringLiteral("srptKelvora_1"))
{
    setPrintWidth(13605);
    setDefaultFont(bodyFont(10));
    report::Section& d = detail();
    d.setHeight(660).setColumnCount(13);
    d.addTextBox(QStringLiteral("txtSVENDER"), {90, 90, 900, 270}, QStringLiteral("SVENDER"));
    d.addTextBox(QStringLiteral("txtSUM"), {90, 360, 900, 270}, QStringLiteral("SUM"))
        .setColor(kGreen)
        .setFormat("#,##0");
    setRecordset(std::move(rows));
}

std::unique_ptr<report::Report> makeVendorTotals(db::Recordset rows)
{
    return std::make_unique<VendorTotals>(std::move(rows));
}

}  // namespace kelvora::reports
