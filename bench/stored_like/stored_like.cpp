// Times the pattern matches of the criteria over [Kelvora] with the LIKE
// every connection registers and with SQLite's own (restored on a second
// connection by "PRAGMA case_sensitive_like = 0", which registers SQLite's
// LIKE again), in turns, on the same database file. Prints the best and the
// median of each and their ratio.
//
//   kelvora_bench_stored_like DATABASE [--runs N]
#include "../support/timing.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using kelvora::bench::Figures;
using kelvora::bench::millisecondsSince;
using kelvora::db::Connection;
using kelvora::db::Params;
using kelvora::db::Value;

// Pieces 1 to 6 of the criteria clause, as the check and the reports write them.
constexpr const char* kConditions =
    "where (CUST like ? or SNAME like ?) and ( "
    "EMPNO like ? or NAME like ?) And ( "
    "[DESC] like ? or CUSTNO like ?) And "
    "PO between ? And ? and "
    "KIND like ?   and ODATE between ? And ? ";

struct Case {
    const char* name;
    std::string sql;
    Params params;
    bool readRows;   // read into a Recordset (as the check does), or count only
};

Params criteria(const std::string& customer)
{
    const std::string c = "%" + customer + "%";
    return {c, c, "%%", "%%", "%%", "%%", "", "zzzzzzzzzz", "%%", "", "9999999"};
}

double timeCase(Connection& connection, const Case& c, int& rows)
{
    const auto start = std::chrono::steady_clock::now();
    const kelvora::db::Recordset rs = connection.query(c.sql, c.params);
    rows = c.readRows ? rs.recordCount() : static_cast<int>(rs.field(0).toNumber());
    return millisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: kelvora_bench_stored_like DATABASE [--runs N]\n";
        return 2;
    }
    const std::string path = argv[1];
    int runs = 9;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string connectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
    try {
        Connection ours(connectionString);
        Connection sqlites(connectionString);
        sqlites.execute("PRAGMA case_sensitive_like = 0");
        const char* probe = "select cast(x'B4FAB8D5' as text) like cast(x'B4FAB8D6' as text)";
        if (ours.query(probe).field(0).toNumber() != 0 || sqlites.query(probe).field(0).toNumber() != 1) {
            std::cerr << "the two connections do not match as expected\n";
            return 1;
        }
        // A customer's short name, as the picker hands it.
        const std::string shortName =
            ours.query("select SNAME from CUST where SNAME <> '' order by ID limit 1 offset 10").field(0).toStoredText();

        std::vector<Case> cases = {
            {"check, filters empty, rows read", std::string("select * from [Kelvora] ") + kConditions, criteria(""),
             true},
            {"check, filters empty, count", std::string("select count(*) from [Kelvora] ") + kConditions,
             criteria(""), false},
            {"check, a customer's short name, count", std::string("select count(*) from [Kelvora] ") + kConditions,
             criteria(shortName), false},
            {"turnover sums, a customer's short name",
             "select count(*) from (select left(ODATE,3) as 年度, left(ODATE,5) as 年月, Sum(AMT1) as 金額 "
             "from Kelvora where left(ODATE,3) between '111' and '113' and KIND like ? "
             " and (CUST = ? or SNAME like ?) group by left(ODATE,3), left(ODATE,5))",
             {"%%", shortName, "%" + shortName + "%"}, false},
        };
        // The match alone: three columns of every work order, no view.
        const std::string threeColumns = "select count(*) from PWORK where [DESC] like ? or CUSTNO like ? or REM like ?";
        const std::string fragment = "%" + shortName.substr(0, 6) + "%";
        const std::string withOne = "%" + shortName.substr(0, 3) + "_" + shortName.substr(6, 3) + "%";
        cases.push_back({"PWORK, 3 columns, a CJK fragment", threeColumns, {fragment, fragment, fragment}, false});
        cases.push_back({"PWORK, 3 columns, a fragment with \"_\"", threeColumns, {withOne, withOne, withOne}, false});
        cases.push_back({"PWORK, 3 columns, an ASCII fragment", threeColumns, {"%x1%", "%x1%", "%x1%"}, false});
        std::printf("database %s, runs %d, short name of %zu bytes\n", path.c_str(), runs, shortName.size());
        for (const Case& c : cases) {
            Figures withOurs, withSqlites;
            int rowsOurs = 0, rowsSqlites = 0;
            timeCase(ours, c, rowsOurs);   // warm the cache once
            for (int run = 0; run < runs; ++run) {
                withOurs.ms.push_back(timeCase(ours, c, rowsOurs));
                withSqlites.ms.push_back(timeCase(sqlites, c, rowsSqlites));
            }
            std::printf("%-42s rows %6d / %6d  ours best %7.1f median %7.1f ms  SQLite's best %7.1f median %7.1f ms"
                        "  ratio %.3f / %.3f\n",
                        c.name, rowsOurs, rowsSqlites, withOurs.best(), withOurs.median(), withSqlites.best(),
                        withSqlites.median(), withOurs.best() / withSqlites.best(),
                        withOurs.median() / withSqlites.median());
        }
    } catch (const kelvora::db::DbError& e) {
        std::cerr << "database error: " << e.description() << "\n";
        return 1;
    }
    return 0;
}
