#pragma once
// Which table export a press of 開始轉檔 runs: table two for report choice
// 1, table three-one for choice 2 when the company name begins with "渥岑"
// (table three otherwise), table five for choice 4.
#include "excel/export_run.h"
#include "excel/export_state.h"

#include <string_view>

namespace kelvora::excel {

enum class ExportTable { None, Two, Three, ThreeOne, Five };

ExportTable tableForChoice(int reportChoice, std::string_view companyName);

// Runs the export of the report choice selected on the main window
// (query::criteria().ReportChoice, read now) for the company name of the
// shared values. A report choice without a table writes nothing and shows
// nothing.
ExportOutcome runChosenExport(ExportState& state);

}  // namespace kelvora::excel
