// Times "select * from [Kelvora] order by PO" read whole into a Recordset
// against the sqlite3 command reading the same statement to /dev/null, in
// the same run, on the same database file. Prints the best of several runs
// of each and their ratio.
//
//   kelvora_bench_recordset_read DATABASE [--runs N] [--sqlite3 COMMAND]
#include "../support/shell_quote.h"
#include "../support/timing.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using kelvora::bench::millisecondsSince;
using kelvora::bench::shellQuote;

constexpr const char* kStatement = "select * from [Kelvora] order by PO";

// The same read straight on the C API, touching every cell but keeping
// nothing: what SQLite itself costs, apart from any layer.
long long bareStep(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kStatement, -1, &stmt, nullptr);
    long long bytes = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) bytes += sqlite3_column_bytes(stmt, c);
            else bytes += static_cast<long long>(sqlite3_column_double(stmt, c) != 0);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: kelvora_bench_recordset_read DATABASE [--runs N] [--sqlite3 COMMAND]\n";
        return 2;
    }
    const std::string path = argv[1];
    int runs = 5;
    std::string sqlite3 = "sqlite3";
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--sqlite3") sqlite3 = argv[i + 1];
    }

    const std::string connectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
    const std::string command = sqlite3 + " " + shellQuote(path) + " " + shellQuote(kStatement) + " > /dev/null";

    std::vector<double> ours, raw, bare;
    int rows = 0, columns = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            // Alternate the two so neither profits alone from a warm cache.
            auto start = std::chrono::steady_clock::now();
            {
                kelvora::db::Connection connection(connectionString);
                kelvora::db::Recordset rs = connection.query(kStatement);
                rows = rs.recordCount();
                columns = rs.fieldCount();
            }
            ours.push_back(millisecondsSince(start));

            start = std::chrono::steady_clock::now();
            if (std::system(command.c_str()) != 0) {
                std::cerr << "the sqlite3 command failed: " << command << "\n";
                return 1;
            }
            raw.push_back(millisecondsSince(start));

            start = std::chrono::steady_clock::now();
            if (bareStep(path) < 0) return 1;
            bare.push_back(millisecondsSince(start));
        }
    } catch (const kelvora::db::DbError& e) {
        std::cerr << "database error: " << e.description() << "\n";
        return 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(raw.begin(), raw.end());
    std::sort(bare.begin(), bare.end());
    std::printf("rows %d, columns %d, runs %d\n", rows, columns, runs);
    std::printf("Recordset   best %8.1f ms  median %8.1f ms\n", ours.front(), ours[ours.size() / 2]);
    std::printf("sqlite3     best %8.1f ms  median %8.1f ms\n", raw.front(), raw[raw.size() / 2]);
    std::printf("C API step  best %8.1f ms  median %8.1f ms\n", bare.front(), bare[bare.size() / 2]);
    std::printf("ratio Recordset / sqlite3 (best) %.2f  (median) %.2f\n", ours.front() / raw.front(),
                ours[ours.size() / 2] / raw[raw.size() / 2]);
    return 0;
}
