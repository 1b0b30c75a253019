#include "query/output_run.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/report/run_progress.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "query/criteria_from_screen.h"
#include "query/output_registry.h"
#include "query/output_run_steps.h"
#include "query/output_run_work_tables.h"
#include "query/query_criteria.h"

#include <optional>
#include <string>

namespace kelvora::query {

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

void showMissing(const std::string& name)
{
    QString text = q(kOutputMissingMessage);
    text.replace(QStringLiteral("<layout>"), QString::fromStdString(name));
    ui::UserMessages::current().show(text, ui::MessageIcon::Information, QStringLiteral("訊息"));
}

// The steps of one run. Returns normally when the run ends, shown or not;
// throws on an error, which the caller reports. `reading` is the progress
// window's step from the click: it goes on through the report's own reads
// and layout, and ends before the export dialog, whose work is its own.
void run(QueryScreen& screen, std::optional<ui::WaitCursor>& wait, std::optional<report::RunProgress>& reading)
{
    auto& messages = ui::UserMessages::current();
    screen.formatYearBoxes();
    const ScreenState state = screen.state();
    QueryCriteria& c = criteria();
    writeCriteria(state, c);

    const int reportChoice = state.reportChoice;
    if (reportChoice == choice::Turnover && (state.yearFrom.empty() || state.yearTo.empty())) {
        wait.reset();
        messages.show(q(kEmptyYearMessage), ui::MessageIcon::Exclamation, QStringLiteral("錯誤"));
        screen.focusYearFrom();
        return;
    }

    startup::SharedValues& settings = startup::shared();
    const OutputRegistry& registry = OutputRegistry::instance();
    db::Connection connection(settings.ConnectionString);

    // The repair comes first: the turnover sums read [Kelvora].[SUM], which
    // is the stored cost.
    repairWorkOrderCosts(connection);

    // Choice 0 checks the years its own rebuild wrote, as counted inside its
    // transaction: the table is shared, and another workstation's rebuild
    // may have replaced it since the commit.
    std::optional<int> builtYears;
    if (reportChoice == choice::Turnover) {
        if (!registry.hasTurnoverFill()) {
            connection.close();
            wait.reset();
            showMissing("FillTurnoverTable");
            return;
        }
        // A failed rebuild has rolled back and shown its message; printing
        // the previous table under this run's heading would be wrong.
        builtYears = registry.fillTurnoverTable();
        if (!builtYears) return;
    }

    writeCheckCriteria(state, c);
    if (reportChoice == choice::SameProduct) refillSameProductTable(connection, c, settings);

    std::optional<db::Recordset> rows;
    if (reportChoice != choice::Turnover) {
        const SqlText check = checkStatement(reportChoice, c, settings);
        // Only the fields the refill writes are kept: the rest serve the count.
        rows = reportChoice == choice::CostList1
                   ? connection.query(check.text, check.params, {"PO", "EMPNO"})
                   : connection.query(check.text, check.params, std::vector<std::string>{});
    }
    if (rows ? rows->recordCount() == 0 : builtYears == 0) {
        connection.close();
        wait.reset();
        messages.show(q(kNoDataMessage), ui::MessageIcon::Exclamation, QStringLiteral("訊息"));
        return;
    }
    if (reportChoice == choice::CostList1) refillVendorTotalsTable(connection, *rows, settings.WorkstationId);
    rows.reset();   // the check's rows are closed before the output opens

    settings.CompanyName = readCompanyName(connection);
    connection.close();
    wait.reset();

    QWidget* parent = screen.dialogParent();
    if (c.OutputMode == Output::Excel) {
        reading.reset();
        if (!registry.hasExportDialog()) {
            showMissing("frmKelvora轉Excel");
            return;
        }
        registry.openExportDialog(parent);
        return;
    }
    const std::string layout = layoutFor(state);
    if (!registry.hasReport(layout)) {
        showMissing(layout);
        return;
    }
    registry.openReport(layout, c.OutputMode == Output::Preview ? ReportMode::Preview : ReportMode::Print,
                        parent);
}

}  // namespace

void OutputRun::runSelectedReport(QueryScreen& screen)
{
    std::optional<ui::WaitCursor> wait;
    wait.emplace();
    std::optional<report::RunProgress> reading;
    reading.emplace(report::RunProgress::readingText());
    QString failure;
    try {
        run(screen, wait, reading);
        return;
    } catch (...) {
        failure = failures::currentFailureText();
    }
    reading.reset();
    wait.reset();
    ui::UserMessages::current().show(failure, ui::MessageIcon::Critical, q(kPrintErrorTitle));
}

}  // namespace kelvora::query
