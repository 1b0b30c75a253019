#pragma once
// Where the rows of an export go. A sheet is cut into logical pages of
// linesPerPage rows, the page's header rows at its top and the record rows
// below them. The current row is the sheet row last written; the line is
// that row's place within its logical page, counted from 1. Both start at
// the number of header rows (page 1's last header row).
//
// Rows are plain ints; every step that would go past the sheet's last row
// (1,048,576) throws SheetError with a clear text, before anything is
// written there.
#include <string>

namespace kelvora::excel {

class LogicalPages {
public:
    LogicalPages(int linesPerPage, int headerRows);

    int linesPerPage() const { return linesPerPage_; }
    int headerRows() const { return headerRows_; }
    int currentRow() const { return currentRow_; }
    int line() const { return line_; }

    // The page's record rows are used up: the line is the page's last but
    // one (tables three, three-one and five test this before a record).
    bool isFull() const { return line_ == linesPerPage_ - 1; }

    // Moves to the next page: the current row becomes that page's last
    // header row ((linesPerPage + current row) - line + header rows) and the
    // line the number of header rows.
    void beginNextPage();

    // One or more sheet rows further, on the same page.
    void advance(int rows = 1);

    // Puts the position anywhere (a table that continues a record lower
    // after a break, or a test).
    void setPosition(int currentRow, int line);

private:
    int linesPerPage_;
    int headerRows_;
    int currentRow_;
    int line_;
};

// row + rows, when the result is still a row of the sheet; otherwise throws
// SheetError saying that the export does not fit on one sheet.
int checkedRowSum(int row, int rows);

// The description of that error, for a row past the last one.
std::string sheetFullDescription(long long row);

}  // namespace kelvora::excel
