/*
 * Tracks the row position of a paged export and checks every move against the sheet's last row
 * before the row is used.
 */
#include "excel/logical_pages.h"

#include "platform/sheet/cell_area.h"
#include "platform/sheet/sheet_error.h"

namespace kelvora::excel {

std::string sheetFullDescription(long long row)
{
    return "資料超過工作表的最後一列(" + std::to_string(sheet::kMaxRows) + ")：第 " + std::to_string(row) +
           " 列無法寫入，請縮小查詢範圍後再轉檔";
}

int checkedRowSum(int row, int rows)
{
    // Summed as long long, so row + rows cannot overflow int before the bounds are checked.
    const long long sum = static_cast<long long>(row) + rows;
    if (sum > sheet::kMaxRows) throw sheet::SheetError(sheetFullDescription(sum));
    if (sum < 1) throw sheet::SheetError("sheet row " + std::to_string(sum) + " is before the first row");
    return static_cast<int>(sum);
}

LogicalPages::LogicalPages(int linesPerPage, int headerRows)
    : linesPerPage_(linesPerPage), headerRows_(headerRows), currentRow_(headerRows), line_(headerRows)
{
}

void LogicalPages::beginNextPage()
{
    const long long row = static_cast<long long>(linesPerPage_) + currentRow_ - line_ + headerRows_;
    if (row > sheet::kMaxRows) throw sheet::SheetError(sheetFullDescription(row));
    currentRow_ = static_cast<int>(row);
    line_ = headerRows_;
}

void LogicalPages::advance(int rows)
{
    currentRow_ = checkedRowSum(currentRow_, rows);
    // The line is not checked against the page length; callers test isFull before they advance.
    line_ += rows;
}

void LogicalPages::setPosition(int currentRow, int line)
{
    currentRow_ = currentRow;
    line_ = line;
}

}  // namespace kelvora::excel
