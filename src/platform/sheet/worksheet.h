#pragma once
// One worksheet of a workbook: its cells, formats, merged areas, column
// widths, row heights, current selection and page setup. Everything is
// reached through ranges, as the spreadsheet's automation did:
//   sheet.range("A1:H1").select(); sheet.selection().setMergeCells(true);
//   sheet.columns("C:C").setColumnWidth(27); sheet.cells().setRowHeight(20);
// Rows and columns count from 1.
#include "platform/sheet/cell_area.h"
#include "platform/sheet/cell_store.h"
#include "platform/sheet/cell_style.h"
#include "platform/sheet/cell_value.h"
#include "platform/sheet/page_setup.h"
#include "platform/sheet/range.h"
#include "platform/sheet/style_table.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::sheet {

class Worksheet {
public:
    Worksheet(StyleTable& styles, std::string name);
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const std::string& name() const { return name_; }

    // Ranges. All throw SheetError for a bad address or one past the limits.
    Range range(std::string_view address);       // "D17", "A17:H17", "C:C", "1:3"
    Range range(const CellArea& area);
    Range range(int firstRow, int firstColumn, int lastRow, int lastColumn);
    Range cells(int row, int column);            // Cells(row, column)
    Range cells();                               // every cell (Cells)
    Range columns(std::string_view letters);     // "A" or "A:C"
    Range columns(int column);
    Range rows(std::string_view numbers);        // "1" or "1:3"
    Range rows(int row);

    // The current selection: A1 in a new sheet, then the last range selected.
    Range selection() { return Range(this, selection_); }
    const CellArea& selectionArea() const { return selection_; }

    PageSetup& pageSetup() { return pageSetup_; }
    const PageSetup& pageSetup() const { return pageSetup_; }

    // Reading back.
    CellValue value(int row, int column) const;
    const CellStyle& style(int row, int column) const;  // effective format
    StyleId styleId(int row, int column) const;
    double columnWidth(int column) const;
    double rowHeight(int row) const;
    double defaultColumnWidth() const { return defaultColumnWidth_; }
    double defaultRowHeight() const { return defaultRowHeight_; }
    // The format of every cell not otherwise formatted (set through cells()).
    const CellStyle& sheetStyle() const;
    std::vector<CellArea> mergedAreas() const;            // in row, then column order
    std::optional<CellArea> mergedAreaAt(int row, int column) const;
    // The last row and column holding a value, 0 when the sheet is empty.
    int lastUsedRow() const;
    int lastUsedColumn() const;

    // What the file writer walks: stored cells (a value and/or a format) in
    // row then column order, the formats of whole rows and columns, and the
    // explicit sizes.
    const CellStore& cellStore() const { return cells_; }
    const std::map<int, StyleId>& rowStyles() const { return rowStyles_; }
    const std::map<int, StyleId>& columnStyles() const { return columnStyles_; }
    StyleId sheetStyleId() const { return sheetStyle_; }
    const std::map<int, double>& rowHeights() const { return rowHeights_; }
    const std::map<int, double>& columnWidths() const { return columnWidths_; }
    const StyleTable& styles() const { return *styles_; }

private:
    friend class Range;
    friend class RangeFont;
    friend class RangeBorder;

    using StyleEdit = std::function<void(CellStyle&)>;
    void applyStyle(const CellArea& area, const StyleEdit& edit);
    PackedCell& cellAt(int row, int column);  // creates it with its effective format
    void writeValue(const CellArea& area, const CellValue& value);
    void merge(const CellArea& area);
    void unmerge(const CellArea& area);
    std::vector<CellArea> mergesTouching(const CellArea& area) const;
    void setColumnWidths(const CellArea& area, double width);
    void setRowHeights(const CellArea& area, double height);

    StyleTable* styles_;
    std::string name_;
    CellStore cells_;
    std::map<int, StyleId> rowStyles_;
    std::map<int, StyleId> columnStyles_;
    StyleId sheetStyle_ = kDefaultStyleId;
    std::map<int, double> rowHeights_;
    std::map<int, double> columnWidths_;
    double defaultRowHeight_ = kDefaultRowHeight;
    double defaultColumnWidth_ = kDefaultColumnWidth;
    // Merged areas by their first cell; maxMergeRows_ bounds the search.
    std::map<std::pair<int, int>, CellArea> merges_;
    int maxMergeRows_ = 1;
    CellArea selection_{1, 1, 1, 1};
    PageSetup pageSetup_;
};

}  // namespace kelvora::sheet
