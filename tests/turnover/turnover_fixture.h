#pragma once
// Shared pieces of the turnover tests: the criteria of a choice-0 run, an
// administrator's settings on a temporary database, and the work table
// read back.
#include "platform/db/connection.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <array>
#include <map>
#include <string>

namespace kelvora::turnover::test {

// The criteria an output run of choice 0 writes from an untouched screen.
inline query::QueryCriteria yearCriteria(const std::string& from, const std::string& to)
{
    query::QueryCriteria c;
    c.ReportChoice = query::choice::Turnover;
    c.RangeFrom = from;
    c.RangeTo = to;
    c.YearDateOption = 1;
    c.PoTo = query::TenZ;
    c.CodeTo = query::FifteenZ;
    c.PrintCompanyName = true;
    return c;
}

inline startup::SharedValues administrator(const kelvora::test::TempDatabase& db)
{
    startup::SharedValues sv;
    sv.ConnectionString = db.connectionString();
    sv.CurrentUserName = sv.AdminUserName = "admin";
    sv.CostRightsLoaded = true;
    sv.ProfitPercentOption = "1";
    sv.CompanyName = "宏景彩色印刷有限公司";
    return sv;
}

// One row of the work table: P01..P12, Q01..Q12, C01..C12 in that order.
struct TurnoverRow {
    std::array<double, 36> values{};
    double p(int month) const { return values[month - 1]; }
    double q(int month) const { return values[12 + month - 1]; }
    double c(int month) const { return values[24 + month - 1]; }
    bool allZero() const
    {
        for (double v : values)
            if (v != 0) return false;
        return true;
    }
};

// The table by year.
inline std::map<std::string, TurnoverRow> readTurnoverTable(const kelvora::test::TempDatabase& db)
{
    db::Connection connection(db.connectionString());
    db::Recordset rs = connection.query("select * from 營業額總表_暫存 order by 年度");
    std::map<std::string, TurnoverRow> table;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        TurnoverRow row;
        for (int i = 0; i < 36; ++i) row.values[i] = rs.field(i + 1).toNumber();
        table[rs.text("年度")] = row;
    }
    return table;
}

}  // namespace kelvora::turnover::test
