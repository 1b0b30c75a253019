/*
 * Checks rows and columns against the sheet's limits, converts between column numbers and letters,
 * and reads and writes A1 addresses. parseAddress trims blanks and splits at the first colon.
 * parseReference then reads each side into a column and a row, either of which may be 0. From
 * which halves are present, parseAddress decides whether the text names a cell, a range, whole
 * columns or whole rows, and checkedArea orders the corners. addressOf goes the other way and
 * picks the shortest of those forms.
 */
#include "platform/sheet/cell_area.h"

#include "platform/sheet/sheet_error.h"

#include <algorithm>
#include <string>

namespace kelvora::sheet {

void checkRow(int row) {
    if (row < 1 || row > kMaxRows)
        throw SheetError("row " + std::to_string(row) + " is outside the sheet (rows 1 to " +
                         std::to_string(kMaxRows) + ")");
}

void checkColumn(int column) {
    if (column < 1 || column > kMaxColumns)
        throw SheetError("column " + std::to_string(column) +
                         " is outside the sheet (columns 1 to " + std::to_string(kMaxColumns) +
                         ", A to XFD)");
}

CellArea checkedArea(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    checkRow(firstRow);
    checkRow(lastRow);
    checkColumn(firstColumn);
    checkColumn(lastColumn);
    // All four bounds are checked first and the corners are ordered after, so (5, 8, 2, 3) gives
    // rows 2 to 5 and columns 3 to 8.
    return {std::min(firstRow, lastRow), std::min(firstColumn, lastColumn),
            std::max(firstRow, lastRow), std::max(firstColumn, lastColumn)};
}

std::string columnLetters(int column) {
    checkColumn(column);
    std::string letters;
    // The letters count in base 26 with no zero digit, hence the minus one at each step: 28 gives
    // (27 % 26) = 1, "B", then column 1 gives "A", so "AB".
    while (column > 0) {
        int digit = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

int columnNumber(std::string_view letters) {
    // Four letters already start past XFD, so at most three are read, which also keeps the sum
    // small.
    if (letters.empty() || letters.size() > 3)
        throw SheetError("bad column name \"" + std::string(letters) + "\"");
    int column = 0;
    for (char c : letters) {
        char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (u < 'A' || u > 'Z') throw SheetError("bad column name \"" + std::string(letters) + "\"");
        // For "abc" the sum runs 1, then 1 * 26 + 2 = 28, then 28 * 26 + 3 = 731.
        column = column * 26 + (u - 'A' + 1);
    }
    // Three letters reach 18278, so "XFE" (16385) and anything above it are rejected here.
    if (column > kMaxColumns)
        throw SheetError("column " + std::string(letters) + " is past the sheet's last column (XFD)");
    return column;
}

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One side of an address: letters (column, 0 when none) then digits (row,
// 0 when none).
struct Reference {
    int row = 0;
    int column = 0;
};

// Reads an optional "$", letters, an optional "$", then digits; a missing half stays 0 for
// parseAddress to judge.
Reference parseReference(std::string_view text, std::string_view whole) {
    auto bad = [&] { return SheetError("bad cell address \"" + std::string(whole) + "\""); };
    std::string_view s = text;
    Reference ref;
    if (!s.empty() && s.front() == '$') s.remove_prefix(1);
    size_t i = 0;
    while (i < s.size() && isLetter(s[i])) ++i;
    if (i > 0) ref.column = columnNumber(s.substr(0, i));
    s.remove_prefix(i);
    if (!s.empty() && s.front() == '$') {
        // A second "$" is accepted only after column letters, so "$$5" is rejected.
        if (ref.column == 0) throw bad();
        s.remove_prefix(1);
    }
    if (s.empty()) {
        // Letters alone give a whole-column side such as "C"; nothing left at all, as after "A1:"
        // or a lone "$", is bad.
        if (ref.column == 0) throw bad();
        return ref;
    }
    // Eight or more characters cannot be a row within 1048576 and could overflow the sum: all
    // digits get the limit message, anything else gets the bad-address one.
    if (s.size() > 7) {
        for (char c : s)
            if (!isDigit(c)) throw bad();
        throw SheetError("row " + std::string(s) + " is past the sheet's last row (" +
                         std::to_string(kMaxRows) + ")");
    }
    long row = 0;
    for (char c : s) {
        if (!isDigit(c)) throw bad();
        row = row * 10 + (c - '0');
    }
    // "0" or "000" parses to 0, which is no row.
    if (row < 1) throw bad();
    if (row > kMaxRows)
        throw SheetError("row " + std::to_string(row) + " is past the sheet's last row (" +
                         std::to_string(kMaxRows) + ")");
    ref.row = static_cast<int>(row);
    return ref;
}

}  // namespace

CellArea parseAddress(std::string_view address) {
    std::string_view s = address;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    auto bad = [&] { return SheetError("bad cell address \"" + std::string(address) + "\""); };
    if (s.empty()) throw bad();
    // Text with no colon is read as one side and copied to both, so "D17" becomes a single-cell
    // area.
    size_t colon = s.find(':');
    Reference a = parseReference(s.substr(0, colon), address);
    Reference b = a;
    if (colon != std::string_view::npos) b = parseReference(s.substr(colon + 1), address);
    bool aCell = a.row && a.column, bCell = b.row && b.column;
    if (aCell && bCell) return checkedArea(a.row, a.column, b.row, b.column);
    if (colon == std::string_view::npos) throw bad();  // "A" or "1" alone
    // A side with no row always has a column, so both rows 0 means two column sides; a mix such as
    // "A1:C" or "A:3" reaches the final throw.
    if (!a.row && !b.row) return checkedArea(1, a.column, kMaxRows, b.column);        // "A:H"
    if (!a.column && !b.column) return checkedArea(a.row, 1, b.row, kMaxColumns);     // "1:3"
    throw bad();
}

std::string addressOf(const CellArea& area) {
    // The whole sheet spans both ways, so it falls through to the cell form, "A1:XFD1048576".
    if (area.spansAllRows() && !area.spansAllColumns())
        return columnLetters(area.firstColumn) + ":" + columnLetters(area.lastColumn);
    if (area.spansAllColumns() && !area.spansAllRows())
        return std::to_string(area.firstRow) + ":" + std::to_string(area.lastRow);
    std::string first = columnLetters(area.firstColumn) + std::to_string(area.firstRow);
    if (area.isSingleCell()) return first;
    return first + ":" + columnLetters(area.lastColumn) + std::to_string(area.lastRow);
}

}  // namespace kelvora::sheet
