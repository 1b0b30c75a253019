#pragma once
// What the header routines of the table exports share: the start of every
// header write, the title row at the top of each logical page, the texts of
// the period and gross-profit bounds, and the whole sheet's row formats
// that the column routines set.
#include "excel/export_state.h"
#include "platform/sheet/worksheet.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <string>
#include <string_view>

namespace kelvora::excel {

// Raises PageNo by 1, then sets HeaderRanges(i) to "A<row>:<lastColumn><row>"
// and HeaderCells(i) to "A<row>" for the first `count` header rows.
void beginHeaderRows(ExportState& state, int count, std::string_view lastColumn);

// The title font on one cell: 標楷體, bold, of the size given.
void setTitleFont(sheet::Worksheet& excel, std::string_view cell, double size);

// The title row: HeaderRanges(0) merged and centred, row height 23, the
// title in HeaderCells(0), in 標楷體 20 bold.
void writeTitleRow(sheet::Worksheet& excel, const ExportState& state, std::string_view title);

// The caption row's format over `range`: centred, a medium top edge and a
// thin bottom edge.
void formatCaptionRow(sheet::Worksheet& excel, std::string_view range);

// "頁       次：" (seven blanks) and the page number, as tables two, three
// and three-one print it.
std::string PageNumberText(int pageNo);

// The caption of the period: "完工日期：" when UseCompletionDate is "1",
// else "送貨日期：" when UseDeliveryDate is "1", else "結案日期：" when the
// period is on the closing date, else "工單日期：".
std::string PeriodCaption(const query::QueryCriteria& criteria, const startup::SharedValues& settings);
// The caption, then the two bounds "###/##/##" on either side of `tilde`.
std::string PeriodText(const query::QueryCriteria& criteria, const startup::SharedValues& settings,
                       std::string_view tilde);
// "毛利金額：" when the bounds are an amount, else "毛利(％)："; then the two
// bounds as typed around "～".
std::string ProfitBoundsText(const query::QueryCriteria& criteria);

// Every cell of the sheet: row height 20, vertically centred. The whole
// sheet stays selected, so a column routine can go on with its font.
void setSheetRowFormats(sheet::Worksheet& excel);

}  // namespace kelvora::excel
