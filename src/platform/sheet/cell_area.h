#pragma once
// Sheet limits, A1 addresses and the rectangular areas they name. Rows and
// columns count from 1, as in the spreadsheet's own addresses.
#include <string>
#include <string_view>

namespace kelvora::sheet {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;  // characters of one cell text

// A rectangle of cells, first and last row and column inclusive.
struct CellArea {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool spansAllRows() const { return firstRow == 1 && lastRow == kMaxRows; }
    bool spansAllColumns() const { return firstColumn == 1 && lastColumn == kMaxColumns; }
    bool isWholeSheet() const { return spansAllRows() && spansAllColumns(); }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const CellArea& o) const {
        return firstRow <= o.lastRow && o.firstRow <= lastRow &&
               firstColumn <= o.lastColumn && o.firstColumn <= lastColumn;
    }
    bool operator==(const CellArea&) const = default;

    static CellArea wholeSheet() { return {1, 1, kMaxRows, kMaxColumns}; }
};

// Throw SheetError when the row or column lies outside the sheet.
void checkRow(int row);
void checkColumn(int column);
CellArea checkedArea(int firstRow, int firstColumn, int lastRow, int lastColumn);

// Column letters of a column number: 1 -> "A", 26 -> "Z", 27 -> "AA".
std::string columnLetters(int column);
// Column number of letters (case-insensitive); throws on a bad or too
// large name.
int columnNumber(std::string_view letters);

// Parses an A1 address: a cell "D17", a range "A17:H17" (either corner
// first), whole columns "C:C" / "A:H", whole rows "1:1" / "1:3". "$" marks
// and surrounding blanks are ignored. Throws SheetError on anything else
// and on rows or columns past the sheet's limits.
CellArea parseAddress(std::string_view address);

// The A1 text of an area: "A1", "A1:H1", "A:A", "1:3".
std::string addressOf(const CellArea& area);

}  // namespace kelvora::sheet
