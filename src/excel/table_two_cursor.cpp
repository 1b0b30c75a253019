/*
 * Implements Table2Cursor's page arithmetic. start() sets up page 1, placeWorkOrder() decides
 * group footers, page breaks and vendor pairs and returns the block's rows, and finish() places
 * the run footer. beginPage moves the header rows one page down, calls the header listener, then
 * puts the current row on the requested line; advance moves row and line together. Each listener
 * callback is checked before it is called, so either may be left empty.
 */
#include "excel/table_two_cursor.h"

#include "excel/logical_pages.h"

namespace kelvora::excel {

namespace {

// Lines on which a block, a vendor pair, a group footer or the run footer
// no longer fits.
constexpr int BlockStartsNewPageAt = 26;      // line before the first row
constexpr int PairMovesAt = 26;               // line of the pair's name row
constexpr int GroupFooterMovesAt = 27;        // line of the last block row
constexpr int VendorsPerPair = 8;

}  // namespace

const char* vendorColumn(int n)
{
    // Indexed by n % 8: n = 1 gives "H", n = 8 gives "O" and n = 9 gives "H" again.
    static constexpr const char* Columns[VendorsPerPair] = {"O", "H", "I", "J", "K", "L", "M", "N"};
    return Columns[n % VendorsPerPair];
}

Table2Cursor::Table2Cursor(bool pageBySalesperson, Listener listener)
    : pageBySalesperson_(pageBySalesperson), listener_(std::move(listener))
{
}

void Table2Cursor::start(std::string_view firstEmpNo)
{
    headerRows_ = {1, 2, 3};
    currentRow_ = kTable2HeaderRows;
    line_ = kTable2HeaderRows;
    previousEmpNo_ = std::string(firstEmpNo);
    if (listener_.header) listener_.header(headerRows_, Table2Page::RunStart);
}

void Table2Cursor::setPosition(int currentRow, int line, const std::array<int, 3>& headerRows)
{
    currentRow_ = currentRow;
    line_ = line;
    headerRows_ = headerRows;
}

void Table2Cursor::beginPage(Table2Page why, int lineOnNewPage)
{
    // Header rows move before the listener call, so the listener sees the new page's rows.
    for (int& row : headerRows_) row = checkedRowSum(row, kTable2LinesPerPage);
    if (listener_.header) listener_.header(headerRows_, why);
    // 28 + current row - line + k: line k of the next page.
    currentRow_ = checkedRowSum(currentRow_, kTable2LinesPerPage - line_ + lineOnNewPage);
    line_ = lineOnNewPage;
}

void Table2Cursor::advance(int rows)
{
    currentRow_ = checkedRowSum(currentRow_, rows);
    line_ += rows;
}

std::array<int, 2> Table2Cursor::footerRows() const
{
    return {checkedRowSum(currentRow_, 1), checkedRowSum(currentRow_, 2)};
}

Table2Block Table2Cursor::placeWorkOrder(std::string_view empNo, int vendorCount, bool remark)
{
    // The salesperson comparison is exact against the EMPNO passed for the previous work order.
    if (pageBySalesperson_ && empNo != previousEmpNo_) {
        if (line_ >= GroupFooterMovesAt) beginPage(Table2Page::GroupFooter, kTable2HeaderRows);
        if (listener_.footer) listener_.footer(footerRows(), Table2Footer::GroupEnds);
        // A new group always starts on a fresh page, after the old group's footer.
        beginPage(Table2Page::GroupStart, kTable2HeaderRows);
    }
    if (line_ >= BlockStartsNewPageAt) beginPage(Table2Page::WorkOrder, kTable2HeaderRows);

    Table2Block block;
    advance(1);
    block.firstRow = currentRow_;
    block.firstLine = line_;

    block.vendorRows.reserve(vendorCount > 0 ? static_cast<std::size_t>(vendorCount) : 0);
    for (int n = 1; n <= vendorCount; ++n) {
        // Vendors 1 to 8 share the first pair; vendors 9, 17 and so on each open a pair two rows
        // further down.
        if (n % VendorsPerPair == 1 && n > VendorsPerPair) {
            advance(2);
            if (line_ >= PairMovesAt) beginPage(Table2Page::VendorPair, kTable2HeaderRows + 1);
        }
        block.vendorRows.push_back(currentRow_);
    }

    if (remark) {
        // The remark row is always firstRow + 2, even when the vendor pairs went on to a new page.
        block.remarkRow = checkedRowSum(block.firstRow, 2);
        advance(1);
    }
    advance(1);
    block.lastRow = currentRow_;
    previousEmpNo_ = std::string(empNo);
    return block;
}

void Table2Cursor::finish()
{
    if (line_ + 1 > kTable2LinesPerPage) beginPage(Table2Page::RunFooter, kTable2HeaderRows);
    if (listener_.footer) listener_.footer(footerRows(), Table2Footer::RunEnds);
}

}  // namespace kelvora::excel
