// Times table two written to an .xlsx file the way 開始轉檔 writes it (the
// selection, the vendor query of every work order read ahead, the sheet
// built in memory, page setup, save beside the target and rename), over a
// generated database of N work orders with P payables each. Prints the best
// and the median of several runs, not paged and paged by salesperson, and
// the phases of the run apart.
//
//   kelvora_bench_excel_table_two [--orders N] [--payables P] [--runs R] [--out DIR]
//                                 [--database FILE] [--only plain|paged]
//
// With --database, the work orders of that file (such as one written by
// kelvora_sample) are exported instead of a generated database. With
// --only, the process runs that whole export alone, RUNS times, and not
// the phases apart: one export a process, for timing it from outside.
#include "../support/export_bench.h"
#include "../support/peak_memory.h"
#include "../support/timing.h"
#include "excel/excel_page_setup.h"
#include "excel/export_run.h"
#include "excel/export_table_two.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/user_messages.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace excel = kelvora::excel;
namespace sheet = kelvora::sheet;
namespace fs = std::filesystem;
using kelvora::bench::Figures;
using kelvora::bench::millisecondsSince;

// SQLITE_DONE and SQLITE_ROW count as success, so results from sqlite3_step can go through the
// same check as exec and prepare. Any other code throws with the connection's current error
// message.
void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// Reads the whole file as bytes and throws if it cannot be opened.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fresh database of `orders` work orders (20 salespeople, 400 customers,
// every fifth with a remark), each with `payables` payable lines of
// different vendors, half of them confirmed.
void generate(const fs::path& file, int orders, int payables)
{
    // Removing the old file makes the open below create an empty database. fs::remove returns
    // false without throwing when there is no file.
    fs::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
    // sqlite3_exec runs every statement in the string, so a whole schema or views file goes
    // through in one call.
    auto exec = [&](const std::string& sql) { check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)); };
    exec(readText(fs::path(KELVORA_BENCH_DATA_DIR) / "schema.sql"));
    exec(readText(fs::path(KELVORA_BENCH_DATA_DIR) / "views.sql"));
    // All the inserts share one transaction; without it SQLite would commit each insert on its
    // own.
    exec("begin");
    // This makes 20 salespeople, E0 to E19, and 400 customers, C0 to C399, which work order i
    // picks by i % 20 and i % 400.
    for (int e = 0; e < 20; ++e)
        exec("insert into EMPLOYEE (ID, NAME) values ('E" + std::to_string(e) + "', '業務" + std::to_string(e) + "')");
    for (int c = 0; c < 400; ++c)
        exec("insert into CUST (ID, SNAME) values ('C" + std::to_string(c) + "', '客戶" + std::to_string(c) + "')");

    // The two statements are prepared once and reset and rebound for every row.
    sqlite3_stmt* work = nullptr;
    sqlite3_stmt* payable = nullptr;
    // The kind, order date, code and price are the same on every work order, and several date and
    // number fields are left empty.
    check(db, sqlite3_prepare_v2(db,
                                 "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, PRICE, "
                                 "AMT1, COST, FDATE, 送貨日期, 結案日期, 發票號碼, REM) "
                                 "values (?, '一般', '1130105', ?, '', ?, ?, 'P1', ?, 1.25, ?, ?, '', '', '', ?, ?)",
                                 -1, &work, nullptr));
    check(db, sqlite3_prepare_v2(db,
                                 "insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) "
                                 "values (?, '印 刷', ?, ?, ?, ?)",
                                 -1, &payable, nullptr));
    for (int i = 1; i <= orders; ++i) {
        char po[16];
        // For example, i = 42 gives W0000042.
        std::snprintf(po, sizeof po, "W%07d", i);
        double cost = 0;
        for (int j = 0; j < payables; ++j) {
            // Because j * 31 stays below 300 for j up to 9, the vendors of one order are all
            // different for up to ten payables. For example, i = 1 gives V7, V38, V69 and so on.
            const int vendor = (i * 7 + j * 31) % 300;
            // For example, i = 1 and j = 2 give 100 + 21 + 1 = 122.
            const double amount = 100 + j * 10.5 + i % 97;
            // COST is the sum of the order's payables, and AMT1 is 1.3 times that sum.
            cost += amount;
            sqlite3_reset(payable);
            // SQLITE_TRANSIENT makes SQLite copy the text, so code and name may go out of scope
            // right after the bind.
            sqlite3_bind_text(payable, 1, po, -1, SQLITE_TRANSIENT);
            const std::string code = "V" + std::to_string(vendor);
            const std::string name = "廠商" + std::to_string(vendor);
            sqlite3_bind_text(payable, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(payable, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(payable, 4, amount);
            // Odd j gets a payment date and even j gets none, so with an odd number of payables
            // one more line is left unconfirmed.
            sqlite3_bind_text(payable, 5, j % 2 ? "1130110" : "", -1, SQLITE_TRANSIENT);
            check(db, sqlite3_step(payable));
        }
        // The work order is inserted after its payables, because its COST is only known once they
        // are summed.
        sqlite3_reset(work);
        const std::string cust = "C" + std::to_string(i % 400);
        const std::string emp = "E" + std::to_string(i % 20);
        const std::string desc = "月曆 " + std::to_string(i);
        const std::string invoice = "AB" + std::to_string(10000000 + i);
        sqlite3_bind_text(work, 1, po, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(work, 2, cust.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(work, 3, emp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(work, 4, desc.c_str(), -1, SQLITE_TRANSIENT);
        // QTY runs from 1 to 5000 as i goes up.
        sqlite3_bind_double(work, 5, 1 + i % 5000);
        sqlite3_bind_double(work, 6, cost * 1.3);
        sqlite3_bind_double(work, 7, cost);
        sqlite3_bind_text(work, 8, invoice.c_str(), -1, SQLITE_TRANSIENT);
        // Every fifth order, i divisible by 5, gets a remark; the others get an empty one.
        sqlite3_bind_text(work, 9, i % 5 == 0 ? "加急" : "", -1, SQLITE_TRANSIENT);
        check(db, sqlite3_step(work));
    }
    // The statements are finalized before the commit and the close.
    sqlite3_finalize(work);
    sqlite3_finalize(payable);
    exec("commit");
    sqlite3_close(db);
}

// The value is stored in PageBySalesperson as given: main passes 1 for the plain export and 2 for
// the export paged by salesperson, and the phase loop always uses 1.
void setUpCriteria(const fs::path& database, int pageBySalesperson)
{
    // CostList1 is used with the company name, invoice and remarks turned on, so those columns are
    // part of every timed sheet.
    kelvora::bench::setUpExportCriteria(database.string(), kelvora::query::choice::CostList1);
    auto& c = kelvora::query::criteria();
    c.PrintCompanyName = true;
    c.PrintInvoice = true;
    c.PrintRemarks = true;
    c.PageBySalesperson = pageBySalesperson;
}

}  // namespace

int main(int argc, char** argv)
{
    int orders = 10000;
    int payables = 6;
    int runs = 5;
    fs::path outDir = fs::temp_directory_path();
    fs::path givenDatabase;
    std::string only;
    // The arguments are read in pairs starting at argv[1]. An unknown option, or an --only value
    // other than plain or paged, prints the usage and exits with 2; a last argument with no value
    // is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--orders") orders = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--payables") payables = std::max(0, std::atoi(argv[i + 1]));
        else if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--out") outDir = argv[i + 1];
        else if (arg == "--database") givenDatabase = argv[i + 1];
        else if (arg == "--only" && (std::string(argv[i + 1]) == "plain" || std::string(argv[i + 1]) == "paged"))
            only = argv[i + 1];
        else {
            std::cerr << "usage: kelvora_bench_excel_table_two [--orders N] [--payables P] [--runs R] [--out DIR]"
                         " [--database FILE] [--only plain|paged]\n";
            return 2;
        }
    }
    kelvora::bench::ExportBenchApplication app(argv[0]);
    kelvora::ui::RecordedMessages& messages = app.messages();

    // Without --database, a database is generated into outDir under this fixed name and replaced
    // in every process.
    const fs::path database = givenDatabase.empty() ? outDir / "TOLM.mdb" : givenDatabase;
    const std::string path = (outDir / "bench-table-two.xlsx").string();
    Figures whole, paged, select, build, save;
    long heldAfterExport = 0;   // the most resident memory right after a whole export
    int selected = 0;
    int lastRow = 0;
    std::size_t cells = 0;
    try {
        auto start = std::chrono::steady_clock::now();
        // Generation is timed and printed apart, and is not part of any export figure.
        if (givenDatabase.empty()) {
            generate(database, orders, payables);
            std::printf("generated %d work orders with %d payables each in %.0f ms\n", orders, payables,
                        millisecondsSince(start));
        }

        setUpCriteria(database, 1);
        // The phases apart.
        for (int run = 0; only.empty() && run < runs; ++run) {
            start = std::chrono::steady_clock::now();
            kelvora::db::Connection connection(kelvora::startup::shared().ConnectionString);
            const excel::TableExport table = excel::Table2Export();
            // selectRows runs the selection that the table description carries.
            kelvora::db::Recordset records = excel::selectRows(connection, table);
            selected = records.recordCount();
            select.ms.push_back(millisecondsSince(start));

            start = std::chrono::steady_clock::now();
            sheet::Workbook book;
            excel::ExportState state;
            excel::ExportRunContext context{book.activeSheet(), connection, records, state};
            // fill reads through the context's connection as it writes the sheet, so the build
            // figure includes the per-order vendor queries.
            table.fill(context);
            excel::SetupExcelPage(book.activeSheet());
            build.ms.push_back(millisecondsSince(start));

            start = std::chrono::steady_clock::now();
            book.saveReplacing(path);
            save.ms.push_back(millisecondsSince(start));
            // The cell count and last row are overwritten each run; the printed values come from
            // the last phase run.
            cells = book.activeSheet().cellStore().cellCount();
            lastRow = book.activeSheet().lastUsedRow();
        }
        // The whole export as 開始轉檔 runs it, not paged and paged by
        // salesperson, alternately.
        for (int run = 0; run < runs; ++run) {
            // Each run exports plain and then paged. The criteria are set up again before each
            // export, because the mode changes PageBySalesperson.
            for (int mode : {1, 2}) {
                if (!only.empty() && only != (mode == 1 ? "plain" : "paged")) continue;
                setUpCriteria(database, mode);
                excel::ExportState state;
                state.ExcelFilePath = path;
                messages.messages.clear();
                start = std::chrono::steady_clock::now();
                // A failure stops the program with exit code 1 and prints the last recorded
                // message.
                if (excel::ExportTable2(state) != excel::ExportOutcome::Written) {
                    std::cerr << "the export failed: " << app.lastMessage() << "\n";
                    return 1;
                }
                (mode == 1 ? whole : paged).ms.push_back(millisecondsSince(start));
                heldAfterExport = std::max(heldAfterExport, kelvora::bench::residentMegabytes());
            }
        }
    } catch (const kelvora::db::DbError& e) {
        std::cerr << "database error: " << e.description() << "\n";
        return 1;
    } catch (const sheet::SheetError& e) {
        std::cerr << "sheet error: " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }

    // An empty series is not printed, so with --only the phase rows and the row of the other mode
    // are left out.
    auto print = [](const char* step, Figures& f) {
        if (!f.ms.empty()) std::printf("%s best %8.1f ms  median %8.1f ms\n", step, f.best(), f.median());
    };
    // The counts line is printed only when the phases ran, because selected, lastRow and cells are
    // set only there.
    if (only.empty())
        std::printf("work orders %d, sheet rows %d, stored cells %zu, runs %d\n", selected, lastRow, cells, runs);
    print("selection                    ", select);
    print("sheet with the vendor queries", build);
    print("save (libxlsxwriter, rename) ", save);
    print("whole export                 ", whole);
    print("whole export, by salesperson ", paged);
    std::printf("held after an export          %ld MB\n", heldAfterExport);
    std::printf("peak memory                   %ld MB\n", kelvora::bench::peakMegabytes());
    return 0;
}
