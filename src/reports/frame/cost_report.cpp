/*
 * Binds cost reports to their data, sets their page, and runs them to the preview or the printer.
 * Binding first marks the code fields to print whole. It then attaches the statement either as a
 * data source or as a recordset queried here with only the named fields. present reads category
 * amounts for layouts that carry them before any output opens. For a preview it also wraps the
 * maker, so each rebuilt layout reads them too.
 */
#include "reports/frame/cost_report.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "reports/frame/category_cells.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

// Every binding below goes through this string, so all reports share the trailing ";".
std::string reportConnectionString() { return startup::shared().ConnectionString + ";"; }

namespace {

// The fields that hold codes (work order, product, customer, salesperson):
// their text boxes print them whole, condensed however far it takes.
void printCodesWhole(report::Report& report)
{
    report.setWholeTextFields({QStringLiteral("PO"), QStringLiteral("CODE"), QStringLiteral("CUST"),
                               QStringLiteral("EMPNO")});
}

}  // namespace

void bindReport(report::Report& report, const query::SqlText& sql)
{
    printCodesWhole(report);
    report.setDataSource(reportConnectionString(), sql.text, sql.params);
}

void bindReportAtFirstRow(report::Report& report, const query::SqlText& sql)
{
    bindReport(report, sql);
    // An empty selection throws rather than producing a blank page, and the output run reports the
    // error to the user.
    if (report.fields().eof())
        throw db::DbError("資料已在檢查之後變動，已經沒有符合條件的工單，請重新查詢！");
}

void bindReportAtFirstRow(report::Report& report, const query::SqlText& sql, const std::vector<std::string>& fields)
{
    printCodesWhole(report);
    // The connection lives only for this call; the rows it returns are handed to the report.
    db::Connection connection(reportConnectionString());
    report.setRecordset(connection.query(sql.text, sql.params, fields));
    if (report.fields().eof())
        throw db::DbError("資料已在檢查之後變動，已經沒有符合條件的工單，請重新查詢！");
}

void setPageSettings(report::Report& report, report::Orientation orientation, int left, int top, int right,
                     int bottom, report::Paper paper)
{
    report::PageSettings& ps = report.pageSettings();
    ps.orientation = orientation;
    ps.margins = {left, top, right, bottom};
    ps.paper = paper;
}

namespace {

// What a layout reads before its run, whose failures the user is told.
void readBeforeTheRun(report::Report& report)
{
    // Only layouts that also derive from CategoryCostLayout read ahead; all others pass through
    // untouched.
    if (auto* layout = dynamic_cast<CategoryCostLayout*>(&report))
        query::showCategoryReadFailures(layout->readCategoryCosts(), layout->categoryRows());
}

}  // namespace

void present(report::Report& report, query::ReportMode mode, QWidget* parent,
             const report::ReportMaker& make)
{
    readBeforeTheRun(report);
    if (mode == query::ReportMode::Preview) {
        report::ReportMaker again;
        // Without a maker, the preview gets an empty maker as well.
        if (make)
            again = [make] {
                std::unique_ptr<report::Report> layout = make();
                readBeforeTheRun(*layout);
                return layout;
            };
        report.showPreview(parent, again);
        return;
    }
    // Every mode other than Preview prints.
    report.print(parent);
}

}  // namespace kelvora::reports
