/*
 * Supplies the pieces that every table's header routine is built from: the per-page start, which
 * raises PageNo and fills the header addresses, the title row and its font, the caption row's
 * borders, the page, period and profit-bound texts, and the sheet-wide row formats.
 * beginHeaderRows must run before writeTitleRow and any other use of HeaderRanges or HeaderCells,
 * because those routines only read the addresses it stores in ExportState.
 */
#include "excel/sheet_header.h"

#include "excel/cell_formats.h"
#include "platform/values/value_text.h"

namespace kelvora::excel {

namespace {

constexpr const char* DateMask = "###/##/##";

}  // namespace

void beginHeaderRows(ExportState& state, int count, std::string_view lastColumn)
{
    // PageNo is raised before the header is written, so a header reads its own page number; a run
    // that resets PageNo to 0 prints 1 on its first page.
    state.PageNo += 1;
    for (int i = 0; i < count; ++i) {
        state.HeaderRanges[i] = rowRangeAddress("A", lastColumn, state.HeaderRows[i]);
        state.HeaderCells[i] = cellAddress("A", state.HeaderRows[i]);
    }
}

void setTitleFont(sheet::Worksheet& excel, std::string_view cell, double size)
{
    sheet::RangeFont font = excel.range(cell).font();
    font.setName("標楷體");
    font.setSize(size);
    font.setBold(true);
}

void writeTitleRow(sheet::Worksheet& excel, const ExportState& state, std::string_view title)
{
    // MergeCenter takes no range and works on the selection, so the select has to come first.
    excel.range(state.HeaderRanges[0]).select();
    MergeCenter(excel);
    excel.rows(state.HeaderRows[0]).setRowHeight(23);
    writePlainText(excel, state.HeaderCells[0], title);
    setTitleFont(excel, state.HeaderCells[0], 20);
}

void formatCaptionRow(sheet::Worksheet& excel, std::string_view range)
{
    excel.range(range).select();
    AlignCenter(excel);
    drawSelectionEdge(excel, sheet::BorderEdge::Top, sheet::BorderWeight::Medium);
    drawSelectionEdge(excel, sheet::BorderEdge::Bottom, sheet::BorderWeight::Thin);
}

std::string PageNumberText(int pageNo) { return "頁       次：" + values::plainNumber(pageNo); }

std::string PeriodCaption(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    // Completion date wins over delivery date, which wins over the closing-date option. Only the
    // exact text "1" turns a setting on.
    if (settings.UseCompletionDate == "1") return "完工日期：";
    if (settings.UseDeliveryDate == "1") return "送貨日期：";
    if (criteria.DateRangeOption == 1) return "結案日期：";
    return "工單日期：";
}

std::string PeriodText(const query::QueryCriteria& criteria, const startup::SharedValues& settings,
                       std::string_view tilde)
{
    // Both bounds go through the same mask. The caller supplies the separator, and table five
    // passes " ～ ".
    std::string text = PeriodCaption(criteria, settings) + values::formatText(criteria.RangeFrom, DateMask);
    text += tilde;
    text += values::formatText(criteria.RangeTo, DateMask);
    return text;
}

std::string ProfitBoundsText(const query::QueryCriteria& criteria)
{
    const char* caption = criteria.ProfitAsAmount == 1 ? "毛利金額：" : "毛利(％)：";
    // The bounds are printed exactly as typed, with no number formatting.
    return caption + criteria.ProfitFrom + "～" + criteria.ProfitTo;
}

void setSheetRowFormats(sheet::Worksheet& excel)
{
    // The whole sheet is left selected, so the next call on the selection applies to every cell.
    excel.cells().select();
    excel.selection().setRowHeight(20);
    excel.selection().setVerticalAlignment(sheet::VAlign::Center);
}

}  // namespace kelvora::excel
