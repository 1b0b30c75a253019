#pragma once
// The fixed frame of table two's sheet (columns A to P): the column widths
// and sheet-wide formats, the three header rows of a logical page and the
// two footer rows of the run or of one salesperson's group. Every text here
// is written as it stands, without the text prefix.
#include "excel/export_state.h"
#include "platform/sheet/worksheet.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <string>

namespace kelvora::excel {

inline constexpr const char* kTable2LastColumn = "P";

// Widths A 3.5, B 7.5, C 8, D 28, E to O 7, P 5; then every cell of the
// sheet: row height 20, vertically centred, font size 10.
void SetTable2Columns(sheet::Worksheet& excel);

// Raises PageNo and writes the three header rows at state.HeaderRows 0 to
// 2: the title; the salesperson (when paging by salesperson), the period,
// the gross-profit range and the page number; the column captions.
void WriteTable2Header(sheet::Worksheet& excel, ExportState& state);

// The two footer rows at state.FooterRows: the count, the totals and the
// overall margin; the note on confirmed vendor amounts. Then clears the
// totals and PageNo (ExportedCount stays: the caller resets it).
void WriteTable2Footer(sheet::Worksheet& excel, ExportState& state);

// The texts of the second header row, for the criteria and settings given.
std::string Table2Title(const query::QueryCriteria& criteria, const startup::SharedValues& settings);
std::string Table2DateText(const query::QueryCriteria& criteria, const startup::SharedValues& settings);
std::string Table2ProfitText(const query::QueryCriteria& criteria);

// The overall margin of a footer: 100 x profit / |base|, the base the sales
// total when ProfitPercentOption is a non-zero number and the cost total
// otherwise, rounded to two decimals; 0 when the base is 0.
double Table2OverallMargin(double totalAmount, double totalCost, double totalProfit,
                           const startup::SharedValues& settings);

inline constexpr const char* kTable2ConfirmedNote = "※說明：廠商名稱(    )代表已確認。";

}  // namespace kelvora::excel
