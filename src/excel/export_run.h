#pragma once
// The frame every table export runs in. One run: the hourglass; a check,
// before any row is read, that the workbook can be put at the path (not a
// Windows path; a relative one taken from the Excel folder the dialog
// proposes; a name and length its folder takes, no one else's link in its
// folders, the folder writable, an old file there replaceable); its own
// connection; the table's selection;
// "資料庫中沒有符合條件的資料!" and nothing written when it finds no work
// order; the whole sheet built in memory; the page setup; the save, which
// puts the new file in place of the old one only once it is complete; the
// rows and the sheet released and their memory handed back to the system;
// and "檔案存放在：<absolute path>" titled "轉Excel成功". Any error ends the
// run with one message (its cause in the program's language with the
// detail below, the critical icon, the table's title), the old file at the
// path as it was.
#include "excel/export_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sheet/workbook.h"
#include "query/criteria_clause.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvora::excel {

// What a table routine gets while it fills the sheet: the active sheet of
// the new workbook, the run's connection (for per-record queries), the
// selected work orders positioned on the first one, and the dialog's state.
struct ExportRunContext {
    sheet::Worksheet& sheet;
    db::Connection& connection;
    db::Recordset& records;
    ExportState& state;
    // Run once the workbook is saved, before the success message (a table
    // tells of what it could not read).
    std::function<void()> beforeSuccessMessage = {};
};

// One table of the export: its error title, its selection and the routine
// that writes its columns, header rows, record rows and totals.
struct TableExport {
    std::string errorTitle;                          // "表五轉Excel錯誤"
    std::function<query::SqlText()> selection;       // built when the run begins
    // The fields of the selection the routine reads; the rows keep only
    // those (empty: every field).
    std::vector<std::string> fields;
    std::function<void(ExportRunContext&)> fill;
};

enum class ExportOutcome { Written, NoData, Failed };

// A table routine calls it before each record it writes: the run tells
// that it goes on, and ends once its work is stopped.
void beforeNextRecord();

// The table's selection read on the connection, with the table's fields.
db::Recordset selectRows(db::Connection& connection, const TableExport& table);

// Runs one export; shows its own messages and throws nothing.
ExportOutcome runExport(const TableExport& table, ExportState& state);

// The messages of the frame.
inline constexpr const char* kNoDataMessage = "資料庫中沒有符合條件的資料!";
inline constexpr const char* kSavedMessage = "檔案存放在：";
inline constexpr const char* kSavedTitle = "轉Excel成功";

// How a finished workbook reaches its path: Workbook::saveReplacing unless
// a test installed another writer (to force a failing save). Empty restores
// the default.
using WorkbookWriter = std::function<void(const sheet::Workbook& workbook, const std::string& path)>;
void setWorkbookWriter(WorkbookWriter writer);

}  // namespace kelvora::excel
