#include "excel/export_run.h"

#include "excel/excel_page_setup.h"
#include "excel/workbook_path.h"
#include "platform/db/work_progress.h"
#include "platform/failures/failure_texts.h"
#include "platform/report/heap_use.h"
#include "platform/report/run_progress.h"
#include "platform/sheet/sheet_error.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "startup/shared_values.h"

#include <QString>
#include <exception>
#include <filesystem>
#include <optional>

namespace kelvora::excel {

namespace {

WorkbookWriter& installedWriter()
{
    static WorkbookWriter writer;
    return writer;
}

void writeWorkbook(const sheet::Workbook& workbook, const std::string& path)
{
    if (const WorkbookWriter& writer = installedWriter()) writer(workbook, path);
    else workbook.saveReplacing(path);
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// A Windows path ("D:\EXCEL\book.xlsx", "\\server\share\book.xlsx") names no
// folder here; taken as it stands it would be one file of that literal
// name in the working folder.
void refuseWindowsPath(const std::string& path)
{
    const std::size_t last = path.find_last_of('\\');
    if (last == std::string::npos) return;
    throw sheet::SheetError(sheet::SheetError::Cause::NoFolder, path.substr(0, last + 1),
                            "\"" + path + "\" is a Windows path");
}

// The selection, the sheet and the save of one export. Everything it
// holds (the rows, the sheet) is released when it returns or throws; it
// returns what the table shows before the success message, if anything.
std::optional<std::function<void()>> writeExport(const TableExport& table, ExportState& state)
{
    db::Connection connection(startup::shared().ConnectionString);
    db::Recordset records = selectRows(connection, table);
    if (records.recordCount() < 1) return std::nullopt;

    sheet::Workbook workbook;
    sheet::Worksheet& sheet = workbook.activeSheet();
    records.moveFirst();
    ExportRunContext context{sheet, connection, records, state};
    table.fill(context);
    SetupExcelPage(sheet);
    writeWorkbook(workbook, state.ExcelFilePath);
    return std::move(context.beforeSuccessMessage);
}

}  // namespace

db::Recordset selectRows(db::Connection& connection, const TableExport& table)
{
    const query::SqlText selection = table.selection();
    return table.fields.empty() ? connection.query(selection.text, selection.params)
                                : connection.query(selection.text, selection.params, table.fields);
}

void beforeNextRecord()
{
    db::reportWorkProgress();
    db::throwIfWorkStopped();
}

void setWorkbookWriter(WorkbookWriter writer) { installedWriter() = std::move(writer); }

ExportOutcome runExport(const TableExport& table, ExportState& state)
{
    ui::WaitCursor wait;
    QString failure;
    try {
        std::optional<std::function<void()>> beforeSuccessMessage;
        {
            // The export dialog's status line tells of the work.
            report::RunProgress work(QString(), report::RunProgress::Window::Hidden);
            // Refuse before any row is read when the workbook could not be
            // put there; the old file is only ever replaced by a complete
            // new one.
            refuseWindowsPath(state.ExcelFilePath);
            state.ExcelFilePath = absoluteWorkbookPath(state.ExcelFilePath, startup::shared().ExcelFolder);
            sheet::checkReplaceable(state.ExcelFilePath);

            beforeSuccessMessage = writeExport(table, state);
            // The rows and the sheet are gone: their memory goes back to the
            // system, as after a preview.
            report::returnFreedMemory();
        }
        if (!beforeSuccessMessage) {
            ui::UserMessages::current().show(QString::fromUtf8(kNoDataMessage), ui::MessageIcon::Information,
                                             QStringLiteral("訊息"));
            return ExportOutcome::NoData;
        }
        if (*beforeSuccessMessage) {
            wait.restore();
            (*beforeSuccessMessage)();
        }

        ui::UserMessages::current().show(QString::fromUtf8(kSavedMessage) + q(state.ExcelFilePath),
                                         ui::MessageIcon::Exclamation, QString::fromUtf8(kSavedTitle));
        return ExportOutcome::Written;
    } catch (...) {
        failure = failures::currentFailureText();
    }
    report::returnFreedMemory();
    wait.restore();
    ui::UserMessages::current().show(failure, ui::MessageIcon::Critical, q(table.errorTitle));
    return ExportOutcome::Failed;
}

}  // namespace kelvora::excel
