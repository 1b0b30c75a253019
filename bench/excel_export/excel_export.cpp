// Times table five of every work order of a database written to an .xlsx
// file, the way 開始轉檔 writes it (selection, sheet built in memory, page
// setup, save beside the target and rename), and, in the same run, has
// python3-openpyxl write the same cells and formats. Prints the best and the
// median of several runs of each and their ratio.
//
//   kelvora_bench_excel_export DATABASE [--runs N] [--out DIR] [--python COMMAND]
//
// "--python none" leaves openpyxl out (a large database, where it would take
// minutes a run).
#include "../support/export_bench.h"
#include "../support/peak_memory.h"
#include "../support/shell_quote.h"
#include "../support/timing.h"
#include "excel/excel_page_setup.h"
#include "excel/export_run.h"
#include "excel/table_five.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/user_messages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace excel = kelvora::excel;
namespace sheet = kelvora::sheet;
namespace fs = std::filesystem;
using kelvora::bench::Figures;
using kelvora::bench::millisecondsSince;
using kelvora::bench::shellQuote;

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    // The bytes are read as unsigned char, so bytes of 0x80 and above are never negative and do
    // not fall into the c < 0x20 branch.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                // The escape is six characters plus the terminator, which fits in buf.
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

// Any other alignment is written as an empty string.
const char* horizontalName(sheet::HAlign a)
{
    switch (a) {
    case sheet::HAlign::Left: return "left";
    case sheet::HAlign::Center: return "center";
    case sheet::HAlign::Right: return "right";
    default: return "";
    }
}
// Any alignment other than top or center is written as bottom.
const char* verticalName(sheet::VAlign a)
{
    switch (a) {
    case sheet::VAlign::Top: return "top";
    case sheet::VAlign::Center: return "center";
    default: return "bottom";
    }
}
// A border that is not drawn gives an empty string. A drawn border whose weight is not hairline,
// medium or thick is written as thin.
const char* borderName(const sheet::Border& b)
{
    if (!b.isDrawn()) return "";
    switch (b.weight) {
    case sheet::BorderWeight::Hairline: return "hair";
    case sheet::BorderWeight::Medium: return "medium";
    case sheet::BorderWeight::Thick: return "thick";
    default: return "thin";
    }
}

// The model's cells, styles, merges, sizes and page setup as JSON, for the
// openpyxl writer to write the same workbook.
void dumpModel(const sheet::Worksheet& ws, const std::string& path)
{
    // The file is opened in binary mode, so no newlines are translated, and an existing dump is
    // overwritten.
    std::ofstream out(path, std::ios::binary);
    const sheet::StyleTable& styles = ws.styles();
    out << "{\"styles\":[";
    // The styles are written in id order, so a style's position in the array equals the StyleId
    // that each cell entry gives as its last element.
    for (std::size_t id = 0; id < styles.size(); ++id) {
        const sheet::CellStyle& s = styles.style(static_cast<sheet::StyleId>(id));
        // Each style holds the font as [name, size, bold], the horizontal and vertical alignment,
        // and the top and bottom borders only.
        out << (id ? "," : "") << "{\"font\":[" << jsonString(s.fontName) << "," << s.fontSize << ","
            << (s.bold ? "true" : "false") << "],\"h\":\"" << horizontalName(s.horizontalAlignment)
            << "\",\"v\":\"" << verticalName(s.verticalAlignment) << "\",\"top\":\"" << borderName(s.top)
            << "\",\"bottom\":\"" << borderName(s.bottom) << "\"}";
    }
    out << "],\"cells\":[";
    bool first = true;
    const sheet::CellStore& store = ws.cellStore();
    // Rows are numbered from 1, and rowCount itself is included.
    for (int row = 1; row <= store.rowCount(); ++row) {
        for (const sheet::PackedCell& cell : store.row(row)) {
            // Empty cells are skipped. A number is written as a number, and every other kind is
            // written as its text from the store.
            if (cell.valueKind() == sheet::CellValue::Kind::Empty) continue;
            out << (first ? "" : ",") << "[" << row << "," << cell.column << ",";
            if (cell.valueKind() == sheet::CellValue::Kind::Number) {
                char buf[32];
                // %.17g keeps enough significant digits to give back the same double, so 0.1 is
                // written as 0.10000000000000001.
                std::snprintf(buf, sizeof buf, "%.17g", cell.number);
                out << buf;
            } else {
                out << jsonString(std::string(store.text(cell)));
            }
            out << "," << cell.style << "]";
            first = false;
        }
    }
    out << "],\"merges\":[";
    first = true;
    for (const sheet::CellArea& area : ws.mergedAreas()) {
        out << (first ? "" : ",") << jsonString(sheet::addressOf(area));
        first = false;
    }
    // The widths are keyed by column letters, and the heights by the row number as a string,
    // because JSON object keys must be strings.
    out << "],\"widths\":{";
    first = true;
    for (const auto& [column, width] : ws.columnWidths()) {
        out << (first ? "" : ",") << jsonString(sheet::columnLetters(column)) << ":" << width;
        first = false;
    }
    out << "},\"heights\":{";
    first = true;
    for (const auto& [row, height] : ws.rowHeights()) {
        out << (first ? "" : ",") << "\"" << row << "\":" << height;
        first = false;
    }
    const sheet::PageSetup& p = ws.pageSetup();
    out << "},\"default_row_height\":" << ws.defaultRowHeight() << ",\"sheet_style\":" << ws.sheetStyleId()
        << ",\"landscape\":" << (p.orientation() == sheet::PageOrientation::Landscape ? "true" : "false")
        << ",\"paper\":" << p.paperSize() << ",\"margins\":[" << p.leftMargin() / 72 << "," << p.rightMargin() / 72
        << "," << p.topMargin() / 72 << "," << p.bottomMargin() / 72 << "," << p.headerMargin() / 72 << ","
        << p.footerMargin() / 72 << "]}";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: kelvora_bench_excel_export DATABASE [--runs N] [--out DIR] [--python COMMAND]\n";
        return 2;
    }
    const std::string database = argv[1];
    int runs = 5;
    std::string outDir = fs::temp_directory_path().string();
    std::string python = "/usr/bin/python3";
    // The options are read in pairs starting at argv[2]. An unknown option is skipped without a
    // message, and a last option with no value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        // A non-numeric or non-positive count clamps to 1, because atoi gives 0 for text that is
        // not a number.
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--out") outDir = argv[i + 1];
        else if (arg == "--python") python = argv[i + 1];
    }
    kelvora::bench::ExportBenchApplication app(argv[0]);
    kelvora::ui::RecordedMessages& messages = app.messages();

    kelvora::bench::setUpExportCriteria(database, kelvora::query::choice::Brief);
    // All three files go into outDir under fixed names and are replaced on every run.
    const std::string ourPath = (fs::path(outDir) / "bench-table-five.xlsx").string();
    const std::string theirPath = (fs::path(outDir) / "bench-table-five-openpyxl.xlsx").string();
    const std::string dumpPath = (fs::path(outDir) / "bench-table-five-cells.json").string();

    // Only the exact word none turns the openpyxl runs off.
    const bool withOpenpyxl = python != "none";
    Figures whole, select, build, save, openpyxl;
    long heldAfterExport = 0;   // the most resident memory right after a whole export
    int orders = 0;
    std::size_t cells = 0;
    try {
        // Phases apart, once: the model is then dumped for openpyxl.
        for (int run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            kelvora::db::Connection connection(kelvora::startup::shared().ConnectionString);
            const kelvora::query::SqlText sql = excel::Table5Selection();
            kelvora::db::Recordset records = connection.query(sql.text, sql.params);
            orders = records.recordCount();
            select.ms.push_back(millisecondsSince(start));

            start = std::chrono::steady_clock::now();
            sheet::Workbook book;
            excel::ExportState state;
            // The writer is driven in order: start, then addWorkOrder for each record from first
            // to end of file, then finish. Page setup follows on the finished sheet.
            excel::Table5Writer writer(book.activeSheet(), state);
            writer.start();
            for (records.moveFirst(); !records.eof(); records.moveNext()) writer.addWorkOrder(records);
            writer.finish();
            excel::SetupExcelPage(book.activeSheet());
            build.ms.push_back(millisecondsSince(start));

            start = std::chrono::steady_clock::now();
            // This writes the same file that the whole-export loop later replaces.
            book.saveReplacing(ourPath);
            save.ms.push_back(millisecondsSince(start));
            // The cell count and the JSON dump come from the first run only, and every openpyxl
            // run writes from that one dump.
            if (run == 0) {
                cells = book.activeSheet().cellStore().cellCount();
                if (withOpenpyxl) dumpModel(book.activeSheet(), dumpPath);
            }
        }

        // The whole export as 開始轉檔 runs it, and openpyxl, alternately.
        const std::string command = python + " " + shellQuote(KELVORA_BENCH_OPENPYXL_SCRIPT) + " " +
                                    shellQuote(dumpPath) + " " + shellQuote(theirPath);
        // In each run one whole export is followed by one openpyxl write, so the two series are
        // taken under similar conditions.
        for (int run = 0; run < runs; ++run) {
            excel::ExportState state;
            // A new state is made for every run and points at the same target path.
            state.ExcelFilePath = ourPath;
            messages.messages.clear();
            auto start = std::chrono::steady_clock::now();
            // A failure stops the program with exit code 1 and prints the last recorded message.
            if (excel::ExportTable5(state) != excel::ExportOutcome::Written) {
                std::cerr << "the export failed: " << app.lastMessage() << "\n";
                return 1;
            }
            whole.ms.push_back(millisecondsSince(start));
            // Resident memory is sampled after every export, and the largest value is kept.
            heldAfterExport = std::max(heldAfterExport, kelvora::bench::residentMegabytes());
            if (!withOpenpyxl) continue;

            // popen runs the command through the shell, which is why the script and paths were
            // quoted with shellQuote.
            FILE* pipe = ::popen(command.c_str(), "r");
            if (!pipe) {
                std::cerr << "cannot run " << command << "\n";
                return 1;
            }
            char line[256] = {};
            double ms = -1;
            // The openpyxl figure is the number the script prints on its openpyxl_ms line, not the
            // time this process spends waiting for the script.
            while (std::fgets(line, sizeof line, pipe))
                if (std::sscanf(line, "openpyxl_ms %lf", &ms) == 1) break;
            // The rest of the output is read and discarded, so the script is not left writing into
            // a full pipe while pclose waits for it.
            while (std::fgets(line, sizeof line, pipe)) {
            }
            // A non-zero exit fails the run, and so does a missing openpyxl_ms line, which leaves
            // ms at -1.
            if (::pclose(pipe) != 0 || ms < 0) {
                std::cerr << "the openpyxl writer failed: " << command << "\n";
                return 1;
            }
            openpyxl.ms.push_back(ms);
        }
    } catch (const kelvora::db::DbError& e) {
        std::cerr << "database error: " << e.description() << "\n";
        return 1;
    } catch (const sheet::SheetError& e) {
        std::cerr << "sheet error: " << e.description() << "\n";
        return 1;
    }

    // The order and cell counts come from the phase loop.
    std::printf("work orders %d, stored cells %zu, runs %d\n", orders, cells, runs);
    std::printf("selection            best %8.1f ms  median %8.1f ms\n", select.best(), select.median());
    std::printf("sheet in memory      best %8.1f ms  median %8.1f ms\n", build.best(), build.median());
    std::printf("save (libxlsxwriter) best %8.1f ms  median %8.1f ms\n", save.best(), save.median());
    std::printf("whole export         best %8.1f ms  median %8.1f ms\n", whole.best(), whole.median());
    if (withOpenpyxl) {
        std::printf("openpyxl, same cells best %8.1f ms  median %8.1f ms\n", openpyxl.best(), openpyxl.median());
        // A ratio above 1 means openpyxl was slower; for example, 900 ms against 300 ms prints
        // 3.0.
        std::printf("ratio openpyxl / whole export (best) %.1f  (median) %.1f\n", openpyxl.best() / whole.best(),
                    openpyxl.median() / whole.median());
    }
    std::printf("held after an export %ld MB\n", heldAfterExport);
    // This is the peak of the whole process, including the phase runs and the dumps, not just one
    // export.
    std::printf("peak memory          %ld MB\n", kelvora::bench::peakMegabytes());
    return 0;
}
