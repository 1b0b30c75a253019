/*
 * Keeps one sheet sparsely: stored cells in a CellStore, style ids for whole rows, whole columns
 * and the sheet, explicit sizes over defaults, and merged areas keyed by their first cell. The
 * range factories check addresses and return Range objects bound to this sheet; the editing calls
 * are private and open to the friend classes Range, RangeFont and RangeBorder. A cell's format
 * resolves as its own stored style, else its row's, else its column's, else the sheet's. cellAt
 * fixes that result into a new cell, so later row or column edits reach it only through
 * applyStyle's passes over stored cells.
 */
#include "platform/sheet/worksheet.h"

#include "platform/sheet/sheet_error.h"
#include "platform/values/value_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelvora::sheet {

Worksheet::Worksheet(StyleTable& styles, std::string name)
    : styles_(&styles), name_(std::move(name)) {}

Range Worksheet::range(std::string_view address) { return Range(this, parseAddress(address)); }

Range Worksheet::range(const CellArea& area) {
    return Range(this, checkedArea(area.firstRow, area.firstColumn, area.lastRow, area.lastColumn));
}

Range Worksheet::range(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    return Range(this, checkedArea(firstRow, firstColumn, lastRow, lastColumn));
}

Range Worksheet::cells(int row, int column) { return Range(this, checkedArea(row, column, row, column)); }

Range Worksheet::cells() { return Range(this, CellArea::wholeSheet()); }

// The text is split at its first colon. "B:D" gives columns B through D, and "C" alone gives first
// equal to last, because substr up to npos takes the whole text. The area runs from row 1 to
// kMaxRows, so spansAllRows holds and applyStyle and setColumnWidths treat it as whole columns.
Range Worksheet::columns(std::string_view letters) {
    std::string_view s = letters;
    size_t colon = s.find(':');
    int first = columnNumber(s.substr(0, colon));
    int last = colon == std::string_view::npos ? first : columnNumber(s.substr(colon + 1));
    return Range(this, checkedArea(1, first, kMaxRows, last));
}

Range Worksheet::columns(int column) { return Range(this, checkedArea(1, column, kMaxRows, column)); }

// "3" is rewritten as "3:3" so that parseAddress reads it as a row span. Text that parses to cells
// rather than whole rows, such as "A1", fails the spansAllColumns test and throws.
Range Worksheet::rows(std::string_view numbers) {
    CellArea area = numbers.find(':') == std::string_view::npos
                        ? parseAddress(std::string(numbers) + ":" + std::string(numbers))
                        : parseAddress(numbers);
    if (!area.spansAllColumns()) throw SheetError("bad row range \"" + std::string(numbers) + "\"");
    return Range(this, area);
}

Range Worksheet::rows(int row) { return Range(this, checkedArea(row, 1, row, kMaxColumns)); }

CellValue Worksheet::value(int row, int column) const {
    checkRow(row);
    checkColumn(column);
    const PackedCell* cell = cells_.find(row, column);
    return cell ? cells_.value(*cell) : CellValue{};
}

// Uses the same precedence cellAt uses when it creates a cell, so materializing a cell never
// changes the id read here. Example: an unstored cell in a row styled R and a column styled C
// reports R, because rows are checked first.
StyleId Worksheet::styleId(int row, int column) const {
    checkRow(row);
    checkColumn(column);
    if (const PackedCell* cell = cells_.find(row, column)) return cell->style;
    if (auto it = rowStyles_.find(row); it != rowStyles_.end()) return it->second;
    if (auto it = columnStyles_.find(column); it != columnStyles_.end()) return it->second;
    return sheetStyle_;
}

const CellStyle& Worksheet::style(int row, int column) const { return styles_->style(styleId(row, column)); }

const CellStyle& Worksheet::sheetStyle() const { return styles_->style(sheetStyle_); }

double Worksheet::columnWidth(int column) const {
    checkColumn(column);
    auto it = columnWidths_.find(column);
    return it == columnWidths_.end() ? defaultColumnWidth_ : it->second;
}

double Worksheet::rowHeight(int row) const {
    checkRow(row);
    auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

std::vector<CellArea> Worksheet::mergedAreas() const {
    std::vector<CellArea> out;
    out.reserve(merges_.size());
    for (const auto& [key, area] : merges_) out.push_back(area);
    return out;
}

// merge refuses overlapping areas, so at most one merged area can contain the cell and the first
// hit is the answer.
std::optional<CellArea> Worksheet::mergedAreaAt(int row, int column) const {
    auto found = mergesTouching(checkedArea(row, column, row, column));
    if (found.empty()) return std::nullopt;
    return found.front();
}

// Walks from the store's last row upward and stops at the first value. Cells that carry only a
// format do not count, so blank formatted rows at the bottom are skipped.
int Worksheet::lastUsedRow() const {
    for (int r = cells_.rowCount(); r >= 1; --r)
        for (const PackedCell& cell : cells_.row(r))
            if (cell.valueKind() != CellValue::Kind::Empty) return r;
    return 0;
}

int Worksheet::lastUsedColumn() const {
    int last = 0;
    for (int r = 1; r <= cells_.rowCount(); ++r)
        for (const PackedCell& cell : cells_.row(r))
            if (cell.valueKind() != CellValue::Kind::Empty) last = std::max(last, int{cell.column});
    return last;
}

// An existing cell is returned untouched. A new cell starts with the row style, else the column
// style, else the sheet style, which is the order styleId reads.
PackedCell& Worksheet::cellAt(int row, int column) {
    if (PackedCell* cell = cells_.find(row, column)) return *cell;
    StyleId id = sheetStyle_;
    if (auto r = rowStyles_.find(row); r != rowStyles_.end()) id = r->second;
    else if (auto c = columnStyles_.find(column); c != columnStyles_.end()) id = c->second;
    return cells_.obtain(row, column, id);
}

namespace {
// Applies one edit to many style ids, interning each result once. An edit
// meets a handful of distinct styles: they are looked up in a short list.
class StyleMapper {
public:
    StyleMapper(StyleTable& table, const std::function<void(CellStyle&)>& edit)
        : table_(table), edit_(edit) {}
    // Earlier results are looked up first, so each source id is edited and interned once per
    // applyStyle call. Cells that shared a style before the edit still share one after it.
    StyleId operator()(StyleId id) {
        for (const auto& [from, to] : done_)
            if (from == id) return to;
        const CellStyle& from = table_.style(id);
        CellStyle s = from;
        edit_(s);
        // An edit that changes nothing (most of a merge's settings) keeps
        // the id: the table holds each distinct style once.
        const StyleId to = s == from ? id : table_.intern(s);
        done_.emplace_back(id, to);
        return to;
    }

private:
    StyleTable& table_;
    const std::function<void(CellStyle&)>& edit_;
    std::vector<std::pair<StyleId, StyleId>> done_;
};
}  // namespace

// The whole-sheet case is tested first because a whole sheet also spans all rows and all columns.
// Every stored id is remapped through one edit, so the differences between them survive.
void Worksheet::applyStyle(const CellArea& area, const StyleEdit& edit) {
    StyleMapper map(*styles_, edit);
    if (area.isWholeSheet()) {
        sheetStyle_ = map(sheetStyle_);
        for (auto& [row, id] : rowStyles_) id = map(id);
        for (auto& [column, id] : columnStyles_) id = map(id);
        for (int r = 1; r <= cells_.rowCount(); ++r)
            for (PackedCell& cell : cells_.row(r)) cell.style = map(cell.style);
        return;
    }
    if (area.spansAllRows()) {  // whole columns
        // Cells where a formatted row crosses these columns take the row's
        // format first, as the spreadsheet does, then get the edit below.
        for (const auto& [row, id] : rowStyles_)
            for (int c = area.firstColumn; c <= area.lastColumn; ++c) cellAt(row, c);
        // Each column in the area gets an explicit entry, built from its own style or, failing
        // that, the sheet style. Example: C:D with no column styles and sheet style S sets both to
        // map(S), which is interned once.
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            auto it = columnStyles_.find(c);
            StyleId base = it == columnStyles_.end() ? sheetStyle_ : it->second;
            columnStyles_[c] = map(base);
        }
        for (int r = 1; r <= cells_.rowCount(); ++r)
            for (PackedCell& cell : cells_.row(r))
                if (cell.column >= area.firstColumn && cell.column <= area.lastColumn) cell.style = map(cell.style);
        return;
    }
    if (area.spansAllColumns()) {  // whole rows
        // Crossings with formatted columns are created first with their current effective format.
        // Because rows take precedence in cellAt, that is the row's old style when the row has
        // one.
        for (const auto& [column, id] : columnStyles_)
            for (int r = area.firstRow; r <= area.lastRow; ++r) cellAt(r, column);
        for (int r = area.firstRow; r <= area.lastRow; ++r) {
            auto it = rowStyles_.find(r);
            StyleId base = it == rowStyles_.end() ? sheetStyle_ : it->second;
            rowStyles_[r] = map(base);
        }
        const int lastRow = std::min(area.lastRow, cells_.rowCount());
        for (int r = area.firstRow; r <= lastRow; ++r)
            for (PackedCell& cell : cells_.row(r)) cell.style = map(cell.style);
        return;
    }
    // A bounded block. Every cell is materialized before the edit, so an unformatted cell under a
    // formatted row or column first takes that format and then gets the edit.
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            PackedCell& cell = cellAt(r, c);
            cell.style = map(cell.style);
        }
}

// Values go only into bounded blocks. An empty value clears cells that are already stored but
// never creates one, so clearing an unused block adds no entries, and a cleared cell keeps its
// format.
void Worksheet::writeValue(const CellArea& area, const CellValue& value) {
    if (area.spansAllRows() || area.spansAllColumns())
        throw SheetError("values can be written to cells only, not to all of " + addressOf(area));
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            if (value.isEmpty()) {
                if (PackedCell* cell = cells_.find(r, c)) cells_.setValue(*cell, value);
            } else {
                cells_.setValue(cellAt(r, c), value);
            }
        }
}

// Any merge touching the area must start between area.firstRow - maxMergeRows_ + 1 and
// area.lastRow. Example: with maxMergeRows_ 3 and an area on row 10, the scan starts at row 8,
// since a merge starting on row 7 ends by row 9. Column bounds 0 and kMaxColumns take in every
// merge on the edge rows, and intersects filters the candidates.
std::vector<CellArea> Worksheet::mergesTouching(const CellArea& area) const {
    std::vector<CellArea> found;
    int fromRow = std::max(1, area.firstRow - maxMergeRows_ + 1);
    auto it = merges_.lower_bound({fromRow, 0});
    auto end = merges_.upper_bound({area.lastRow, kMaxColumns});
    for (; it != end; ++it)
        if (it->second.intersects(area)) found.push_back(it->second);
    return found;
}

// A single cell is ignored, and merging an existing area again does nothing. Any other overlap
// throws before anything changes, leaving the sheet as it was.
void Worksheet::merge(const CellArea& area) {
    if (area.isSingleCell()) return;
    for (const CellArea& other : mergesTouching(area)) {
        if (other == area) return;
        throw SheetError("cannot merge " + addressOf(area) + ": it overlaps the merged cells " +
                         addressOf(other));
    }
    if (!area.spansAllRows() && !area.spansAllColumns()) {
        // Every cell of a merged area is given its own entry, so the saved
        // file formats each one (borders under the whole area, for one).
        for (int r = area.firstRow; r <= area.lastRow; ++r)
            for (int c = area.firstColumn; c <= area.lastColumn; ++c) cellAt(r, c);
    }
    merges_.emplace(std::pair{area.firstRow, area.firstColumn}, area);
    maxMergeRows_ = std::max(maxMergeRows_, area.rowCount());
}

void Worksheet::unmerge(const CellArea& area) {
    for (const CellArea& other : mergesTouching(area)) merges_.erase({other.firstRow, other.firstColumn});
}

// An area spanning every column, as from cells() or rows(), resets the default width and drops all
// explicit widths; any other area sets one entry per column.
void Worksheet::setColumnWidths(const CellArea& area, double width) {
    if (area.spansAllColumns()) {
        defaultColumnWidth_ = width;
        columnWidths_.clear();
        return;
    }
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) columnWidths_[c] = width;
}

void Worksheet::setRowHeights(const CellArea& area, double height) {
    if (area.spansAllRows()) {
        defaultRowHeight_ = height;
        rowHeights_.clear();
        return;
    }
    for (int r = area.firstRow; r <= area.lastRow; ++r) rowHeights_[r] = height;
}

}  // namespace kelvora::sheet
