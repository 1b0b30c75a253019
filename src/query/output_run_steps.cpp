#include "query/output_run_steps.h"

#include "platform/db/db_error.h"
#include "platform/failures/row_failure.h"
#include "platform/values/value_text.h"
#include "query/output_run_work_tables.h"

namespace kelvora::query {

int repairWorkOrderCosts(db::Connection& connection)
{
    const db::Recordset mismatched = connection.query(
        "select PWORK.PO, Kelvora2.[SUM] "
        "from [PWORK] inner join [Kelvora2] on PWORK.PO = Kelvora2.PO "
        "where PWORK.COST <> Kelvora2.[SUM] ");
    if (mismatched.recordCount() == 0) return 0;
    // One transaction for all updates: an update on its own would cost a
    // disk sync per work order (a minute for ten thousand of them).
    db::Transaction transaction(connection);
    db::Statement update = connection.prepare("update [PWORK] set COST = ? where PO = ? ");
    int repaired = 0;
    for (const auto& row : mismatched.rows()) {
        // row[0] PO, row[1] the summed payables, bound as the number read.
        // The work order is found by its number as stored, blanks and all,
        // as the join above and the category reads match it: "W07 " is
        // another work order than "W07".
        const db::Value& sum = row[1];
        const db::Params params{sum.isNumber() ? sum : db::Value(sum.toNumber()), row[0]};
        failures::atRow({failures::RowKind::WorkOrder, row[0].toStoredText(), {}}, [&] { update.execute(params); });
        ++repaired;
    }
    transaction.commit();
    return repaired;
}

SqlText checkStatement(int reportChoice, const QueryCriteria& criteria,
                       const startup::SharedValues& settings)
{
    SqlText sql;
    switch (reportChoice) {
    case choice::Summary:
        sql += "select CUST, SNAME, sum(AMT1) as AMT1, sum([SUM]) as [SUM], sum(利潤) as 利潤 "
               "from [Kelvora] ";
        sql += CriteriaClause(criteria, settings, {.form = ClauseForm::PerCustomer});
        sql += " group by CUST, SNAME  order by CUST ";
        return sql;
    case choice::SameProduct:
        return sameProductSelection(settings.WorkstationId);
    default:
        sql += "select * from [Kelvora] ";
        sql += CriteriaClause(criteria, settings);
        return sql;
    }
}

std::string readCompanyName(db::Connection& connection)
{
    const db::Recordset company = connection.query("select * from [COMPANY]");
    if (company.eof()) throw db::DbError("資料表 COMPANY 中沒有公司資料，請通知系統管理員！");
    return values::trimBlanks(company.text("COMPANY"));
}

std::string layoutFor(const ScreenState& screen)
{
    switch (screen.reportChoice) {
    case choice::Turnover: return "rpt營業額總表";
    case choice::CostList1: return screen.pageBySalesperson ? "rptKelvora" : "rptKelvora2";
    case choice::CostList2: return screen.noCostPrice ? "rptKelvora3" : "rptKelvora3_1";
    case choice::Summary: return screen.splitByCategory ? "rptKelvora6" : "rptKelvora13";
    case choice::Brief: return "rptKelvora11";
    case choice::SameProduct: return "rptKelvora12";
    default: return {};
    }
}

}  // namespace kelvora::query
