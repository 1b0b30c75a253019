#pragma once
// What every cost report shares beyond its title block: binding its data
// for the run (the connection string followed by ";" and the report's SQL
// built at that moment), its page settings, and how the output run shows
// or prints it.
#include "platform/report/report.h"
#include "query/criteria_clause.h"
#include "query/output_registry.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvora::reports {

// The connection string every report data source takes: the program's
// ConnectionString followed by ";".
std::string reportConnectionString();

// Binds the report's data to the statement over the program's database.
void bindReport(report::Report& report, const query::SqlText& sql);
// The same for a report that starts at the first row of its data: a
// selection without rows is an error (the output run checked the criteria
// just before, so the data changed in between), reported by the output run
// rather than shown as an empty page.
void bindReportAtFirstRow(report::Report& report, const query::SqlText& sql);
// The same, keeping only the fields named (those the layout prints, groups
// or sums by and its handlers read), for a layout over many rows.
void bindReportAtFirstRow(report::Report& report, const query::SqlText& sql, const std::vector<std::string>& fields);

// Sets orientation, margins (twips) and paper.
void setPageSettings(report::Report& report, report::Orientation orientation, int left, int top, int right,
                     int bottom, report::Paper paper = report::Paper::Printer);

// Runs the report and shows it as a modal preview (returns when it is
// closed), or prints it after the print dialog (a cancelled dialog prints
// nothing and is not an error). Errors of the run reach the caller. A layout
// with category amounts reads them for its whole run first and tells the
// user of any it could not read, before the preview or the dialog opens.
// `make` builds the layout anew for the same run: the preview's print
// button lays it out again with it for a paper other than the preview's.
void present(report::Report& report, query::ReportMode mode, QWidget* parent,
             const report::ReportMaker& make = {});

}  // namespace kelvora::reports
