#pragma once
// Where table two's rows go: the current row, the line (that row's place on
// its logical page of 28 rows, counted from 1) and the three header rows of
// the page being written. Nothing here touches a workbook; the cursor tells
// its listener when a page's header rows or a footer must be written, and
// hands back the rows of every work order's block.
//
// A page holds its header on lines 1 to 3 and work-order rows on lines 4 to
// 27; line 28 normally stays empty. The arithmetic is the export's own:
//   - a new page moves the current row to "28 + current row - line + 3"
//     (the page's last header row) and the line to 3;
//   - a work order begins a new page when the line is 26 or more, so its
//     first row is never below line 26 and its second never below line 27;
//   - vendors stand eight to a pair of rows (name above, amount below); the
//     9th, 17th ... vendor begins a further pair two rows down, and a pair
//     whose name row would be on line 26 or later moves to lines 4 and 5 of
//     the next page ("28 + current row - line + 4");
//   - a remark always stands on the block's third row (first row + 2), also
//     when the vendor pairs moved on to a new page; it makes the block one
//     row longer;
//   - the block's last row (which carries the border) is one below the
//     current row once the vendors and the remark are placed;
//   - with paging by salesperson, a change of the trimmed EMPNO closes the
//     group: a new page first when the line is 27 or more, then the two
//     footer rows below the last block, then the new group's first page;
//   - at the end of the run, a new page first when the line is 28, then the
//     two footer rows. A block ending on line 27 leaves the footer on line
//     28 and on the next page's first row, without header rows there.
// Rows are plain ints; a row past the sheet's last one throws SheetError.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::excel {

inline constexpr int kTable2LinesPerPage = 28;
inline constexpr int kTable2HeaderRows = 3;

// Why a page's header rows are written.
enum class Table2Page {
    RunStart,      // page 1 of the run
    GroupStart,    // page 1 of a new salesperson group
    GroupFooter,   // the ending group's footer needs a page of its own
    WorkOrder,     // the next work order does not fit on this page
    VendorPair,    // a further pair of vendor rows does not fit
    RunFooter,     // the run's footer does not fit
};

// Why a footer is written.
enum class Table2Footer { GroupEnds, RunEnds };

// The rows of one work order.
struct Table2Block {
    int firstRow = 0;
    int firstLine = 0;
    // Per vendor, in order: the row of its short name (its amount is one
    // row below).
    std::vector<int> vendorRows;
    int remarkRow = 0;   // 0 when the block has no remark row
    int lastRow = 0;     // the row that gets the border
};

class Table2Cursor {
public:
    struct Listener {
        // The page's header rows, already set to the new page.
        std::function<void(const std::array<int, 3>& headerRows, Table2Page why)> header;
        // The two footer rows.
        std::function<void(const std::array<int, 2>& footerRows, Table2Footer why)> footer;
    };

    Table2Cursor(bool pageBySalesperson, Listener listener);

    // Page 1: header rows 1 to 3, current row and line 3. The first work
    // order's trimmed EMPNO is the group's salesperson.
    void start(std::string_view firstEmpNo);
    // One work order with its salesperson (the trimmed EMPNO's db::keyOf), number of vendor
    // rows and whether it has a remark row.
    Table2Block placeWorkOrder(std::string_view empNo, int vendorCount, bool remark);
    // The footer after the last work order.
    void finish();

    int currentRow() const { return currentRow_; }
    int line() const { return line_; }
    const std::array<int, 3>& headerRows() const { return headerRows_; }
    // Puts the position anywhere (tests near the sheet's last row).
    void setPosition(int currentRow, int line, const std::array<int, 3>& headerRows);

private:
    // Header rows one page further, the header written, the current row on
    // line `lineOnNewPage` of that page.
    void beginPage(Table2Page why, int lineOnNewPage);
    void advance(int rows);
    std::array<int, 2> footerRows() const;

    bool pageBySalesperson_;
    Listener listener_;
    std::array<int, 3> headerRows_{1, 2, 3};
    int currentRow_ = kTable2HeaderRows;
    int line_ = kTable2HeaderRows;
    std::string previousEmpNo_;
};

// The column of the n-th vendor (from 1): H, I, ... O, then H again.
const char* vendorColumn(int n);

}  // namespace kelvora::excel
