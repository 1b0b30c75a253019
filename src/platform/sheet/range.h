#pragma once
// A range of a worksheet: a light handle (worksheet + area) through which
// cells are written and formatted, in the manner of the spreadsheet's own
// Range object. Writing a value to a range writes it to every cell of the
// range; a format property set on a range applies to every cell of it
// (whole rows, whole columns and the whole sheet included, without
// creating a cell per row). Getters read the range's first cell.
// A handle stays valid as long as its worksheet lives.
#include "platform/sheet/cell_area.h"
#include "platform/sheet/cell_style.h"
#include "platform/sheet/cell_value.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::sheet {

class Worksheet;
class Range;

// Font of a range (Range.Font).
class RangeFont {
public:
    std::string name() const;
    double size() const;
    bool bold() const;
    void setName(std::string_view name);  // throws on an empty or over-long name
    void setSize(double points);          // 1 to 409 points
    void setBold(bool bold);

private:
    friend class Range;
    RangeFont(Worksheet* sheet, CellArea area) : sheet_(sheet), area_(area) {}
    Worksheet* sheet_;
    CellArea area_;
};

// One outer edge of a range (Range.Borders(index)). Setting a weight or a
// colour draws a continuous line when none was drawn; the line style None
// removes the line.
class RangeBorder {
public:
    LineStyle lineStyle() const;
    BorderWeight weight() const;
    int colorIndex() const;
    void setLineStyle(LineStyle style);
    void setWeight(BorderWeight weight);
    // Only kColorIndexAutomatic and kColorIndexNone are known.
    void setColorIndex(int colorIndex);

private:
    friend class Range;
    RangeBorder(Worksheet* sheet, CellArea area, BorderEdge edge)
        : sheet_(sheet), area_(area), edge_(edge) {}
    Worksheet* sheet_;
    CellArea area_;
    BorderEdge edge_;
};

class Range {
public:
    const CellArea& area() const { return area_; }
    std::string address() const { return addressOf(area_); }
    Worksheet& worksheet() const { return *sheet_; }

    // Values. A text that begins with "'" is stored without that character
    // and marked as prefixed; any other text is stored as it stands (no
    // conversion to a number). The empty text empties the cells. Throws
    // SheetError for a text over 32,767 characters, a number that is not
    // finite, or a whole row, column or sheet (values go to cells only).
    void setValue(double number);
    void setValue(int number) { setValue(static_cast<double>(number)); }
    void setValue(std::string_view text);
    void setValue(const char* text) { setValue(std::string_view(text)); }
    void setValue(const std::string& text) { setValue(std::string_view(text)); }
    // Stores a text with the prefix flag given, whatever its first character.
    void setText(std::string_view text, bool quotePrefix);
    void clearContents();
    CellValue value() const;

    // Makes this range the worksheet's selection.
    void select();

    // Alignment and text control.
    HAlign horizontalAlignment() const;
    VAlign verticalAlignment() const;
    bool wrapText() const;
    int orientation() const;
    bool addIndent() const;
    bool shrinkToFit() const;
    void setHorizontalAlignment(HAlign a);
    void setVerticalAlignment(VAlign a);
    void setWrapText(bool on);
    void setOrientation(int degrees);  // -90 to 90
    void setAddIndent(bool on);
    void setShrinkToFit(bool on);

    // Merging. True makes the range one merged area (a single cell is left
    // alone; merging exactly an existing area again changes nothing); a
    // range that overlaps another merged area throws SheetError. False
    // dissolves every merged area the range touches. Values already in the
    // other cells of a new merged area are kept, hidden under the first.
    bool mergeCells() const;  // whether the first cell lies in a merged area
    std::optional<CellArea> mergeArea() const;
    void setMergeCells(bool merge);

    // The number format of the range's cells, as the spreadsheet writes it
    // ("#,##0"); the empty text is General. Throws SheetError for a format
    // over 255 characters or one that is not UTF-8 text.
    const std::string& numberFormat() const;
    void setNumberFormat(std::string_view format);

    RangeFont font() const { return RangeFont(sheet_, area_); }
    RangeBorder borders(BorderEdge edge) const { return RangeBorder(sheet_, area_, edge); }

    // Sizes of the range's columns (character units, 0 to 255) and rows
    // (points, 0 to 409). On a range spanning every column or row they set
    // the sheet's default.
    double columnWidth() const;
    double rowHeight() const;
    void setColumnWidth(double width);
    void setRowHeight(double points);

    // The effective format of the first cell.
    const CellStyle& style() const;

private:
    friend class Worksheet;
    Range(Worksheet* sheet, CellArea area) : sheet_(sheet), area_(area) {}
    Worksheet* sheet_;
    CellArea area_;
};

}  // namespace kelvora::sheet
