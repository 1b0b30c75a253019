/*
 * Implements the Range handle and its font and border helpers. Setters check their argument where
 * it has a range or a set of enumerators, throw SheetError when it fails, and then hand the
 * range's area to the worksheet, most with a value for writeValue or a style-editing lambda for
 * applyStyle. Getters read the first cell's value or effective style. Border setters apply to the
 * strip of cells along the chosen side, found by edgeCells.
 */
#include "platform/sheet/range.h"

#include "platform/sheet/sheet_error.h"
#include "platform/sheet/worksheet.h"
#include "platform/values/utf8_text.h"
#include "platform/values/value_text.h"

#include <cmath>

namespace kelvora::sheet {

namespace {

void checkText(std::string_view text) {
    // Validity is checked before the length so that utf8CharacterCount only sees UTF-8; the limit
    // counts characters, not bytes, and the count goes along with the TextTooLong cause.
    if (!values::isUtf8(text)) throw SheetError("a cell text is not valid UTF-8 text");
    if (values::utf8CharacterCount(text) > static_cast<std::size_t>(kMaxTextLength))
        throw SheetError(SheetError::Cause::TextTooLong, std::to_string(values::utf8CharacterCount(text)),
                         "a cell text of " + std::to_string(values::utf8CharacterCount(text)) +
                             " characters is longer than a cell holds (" + std::to_string(kMaxTextLength) + ")");
}

// U+FFFE and U+FFFF, the characters XML forbids that the workbook library
// lets through (it writes the control characters in its own escape form):
// a saved part holding one is not XML, so each is written as U+FFFD.
std::string withXmlCharacters(std::string_view text) {
    std::string result(text);
    // U+FFFE and U+FFFF encode as EF BF BE and EF BF BF, and U+FFFD as EF BF BD, so only the third
    // byte changes and the text keeps its length; for "a" followed by U+FFFE the match is at 1 and
    // byte 3 becomes BD. The size check skips a match cut short by the end of the text.
    for (std::size_t at = result.find("\xEF\xBF"); at != std::string::npos; at = result.find("\xEF\xBF", at + 1))
        if (at + 2 < result.size() && (result[at + 2] == '\xBE' || result[at + 2] == '\xBF')) result[at + 2] = '\xBD';
    return result;
}

}  // namespace

// ---- values ----

void Range::setValue(double number) {
    if (!std::isfinite(number)) throw SheetError("a cell cannot hold a number that is not finite");
    // -0.0 compares equal to 0, so a negative zero is stored as plain 0.
    sheet_->writeValue(area_, CellValue::ofNumber(number == 0 ? 0.0 : number));
}

void Range::setValue(std::string_view text) {
    // A lone "'" becomes an empty text with the prefix set, which setText stores rather than
    // clearing the cells.
    if (!text.empty() && text.front() == '\'') setText(text.substr(1), true);
    else setText(text, false);
}

void Range::setText(std::string_view text, bool quotePrefix) {
    checkText(text);
    // Only an unprefixed empty text clears the cells; a prefixed empty text is stored as a value.
    if (text.empty() && !quotePrefix) {
        clearContents();
        return;
    }
    sheet_->writeValue(area_, CellValue::ofText(withXmlCharacters(text), quotePrefix));
}

void Range::clearContents() { sheet_->writeValue(area_, CellValue{}); }

// Reads only the top-left cell, whatever the range's size.
CellValue Range::value() const { return sheet_->value(area_.firstRow, area_.firstColumn); }

void Range::select() { sheet_->selection_ = area_; }

const CellStyle& Range::style() const { return sheet_->style(area_.firstRow, area_.firstColumn); }

// ---- alignment ----

HAlign Range::horizontalAlignment() const { return style().horizontalAlignment; }
VAlign Range::verticalAlignment() const { return style().verticalAlignment; }
bool Range::wrapText() const { return style().wrapText; }
int Range::orientation() const { return style().orientation; }
bool Range::addIndent() const { return style().addIndent; }
bool Range::shrinkToFit() const { return style().shrinkToFit; }

void Range::setHorizontalAlignment(HAlign a) {
    // An enum class can hold any int through a cast, so the known enumerators are listed and
    // anything else throws before a cell is touched.
    switch (a) {
    case HAlign::General: case HAlign::Left: case HAlign::Center: case HAlign::Right: break;
    default: throw SheetError("unknown horizontal alignment " + std::to_string(static_cast<int>(a)));
    }
    sheet_->applyStyle(area_, [a](CellStyle& s) { s.horizontalAlignment = a; });
}

void Range::setVerticalAlignment(VAlign a) {
    switch (a) {
    case VAlign::Top: case VAlign::Center: case VAlign::Bottom: break;
    default: throw SheetError("unknown vertical alignment " + std::to_string(static_cast<int>(a)));
    }
    sheet_->applyStyle(area_, [a](CellStyle& s) { s.verticalAlignment = a; });
}

void Range::setWrapText(bool on) {
    sheet_->applyStyle(area_, [on](CellStyle& s) { s.wrapText = on; });
}

void Range::setOrientation(int degrees) {
    if (degrees < -90 || degrees > 90)
        throw SheetError("text orientation " + std::to_string(degrees) + " is outside -90 to 90 degrees");
    sheet_->applyStyle(area_, [degrees](CellStyle& s) { s.orientation = degrees; });
}

void Range::setAddIndent(bool on) {
    sheet_->applyStyle(area_, [on](CellStyle& s) { s.addIndent = on; });
}

void Range::setShrinkToFit(bool on) {
    sheet_->applyStyle(area_, [on](CellStyle& s) { s.shrinkToFit = on; });
}

// ---- number format ----

const std::string& Range::numberFormat() const { return style().numberFormat; }

void Range::setNumberFormat(std::string_view format) {
    // The 255 limit is compared with the byte size of the UTF-8 text.
    if (!values::isUtf8(format) || format.size() > 255)
        throw SheetError("a number format must be UTF-8 text of at most 255 characters");
    // The lambda holds its own std::string copy of the format, not the view it was given.
    sheet_->applyStyle(area_, [f = std::string(format)](CellStyle& s) { s.numberFormat = f; });
}

// ---- merging ----

bool Range::mergeCells() const { return mergeArea().has_value(); }

std::optional<CellArea> Range::mergeArea() const {
    return sheet_->mergedAreaAt(area_.firstRow, area_.firstColumn);
}

void Range::setMergeCells(bool merge) {
    if (merge) sheet_->merge(area_);
    else sheet_->unmerge(area_);
}

// ---- sizes ----

double Range::columnWidth() const { return sheet_->columnWidth(area_.firstColumn); }
double Range::rowHeight() const { return sheet_->rowHeight(area_.firstRow); }

void Range::setColumnWidth(double width) {
    // NaN fails both comparisons, hence the isfinite test; 0 and 255 are allowed.
    if (!std::isfinite(width) || width < 0 || width > 255)
        throw SheetError("column width " + values::plainNumber(width) + " is outside 0 to 255");
    sheet_->setColumnWidths(area_, width);
}

void Range::setRowHeight(double points) {
    if (!std::isfinite(points) || points < 0 || points > 409)
        throw SheetError("row height " + values::plainNumber(points) + " is outside 0 to 409 points");
    sheet_->setRowHeights(area_, points);
}

// ---- font ----

std::string RangeFont::name() const { return sheet_->style(area_.firstRow, area_.firstColumn).fontName; }
double RangeFont::size() const { return sheet_->style(area_.firstRow, area_.firstColumn).fontSize; }
bool RangeFont::bold() const { return sheet_->style(area_.firstRow, area_.firstColumn).bold; }

void RangeFont::setName(std::string_view name) {
    // The name is tested for emptiness and UTF-8 before its characters are counted; 31 characters
    // pass and 32 throw.
    if (name.empty() || !values::isUtf8(name) || values::utf8CharacterCount(name) > 31)
        throw SheetError("font name \"" + std::string(name) + "\" is empty or longer than 31 characters");
    std::string n(name);
    sheet_->applyStyle(area_, [&n](CellStyle& s) { s.fontName = n; });
}

void RangeFont::setSize(double points) {
    if (!std::isfinite(points) || points < 1 || points > 409)
        throw SheetError("font size " + values::plainNumber(points) + " is outside 1 to 409 points");
    sheet_->applyStyle(area_, [points](CellStyle& s) { s.fontSize = points; });
}

void RangeFont::setBold(bool bold) {
    sheet_->applyStyle(area_, [bold](CellStyle& s) { s.bold = bold; });
}

// ---- borders ----
// An edge of a range is the matching edge of the cells along that side:
// the bottom edge is drawn under every cell of the range's last row.

namespace {
// Narrows the area to its row or column on the chosen side: for rows 1 to 3 and columns 1 to 3,
// Bottom keeps row 3 with columns 1 to 3 and Right keeps column 3 with rows 1 to 3.
CellArea edgeCells(const CellArea& a, BorderEdge edge) {
    CellArea e = a;
    switch (edge) {
    case BorderEdge::Top: e.lastRow = a.firstRow; break;
    case BorderEdge::Bottom: e.firstRow = a.lastRow; break;
    case BorderEdge::Left: e.lastColumn = a.firstColumn; break;
    case BorderEdge::Right: e.firstColumn = a.lastColumn; break;
    }
    return e;
}

const Border& firstEdge(Worksheet& sheet, const CellArea& a, BorderEdge edge) {
    CellArea e = edgeCells(a, edge);
    // Getters read the edge of the strip's first cell, so Right reads the cell at the first row
    // and last column.
    return sheet.style(e.firstRow, e.firstColumn).border(edge);
}

void checkEdge(BorderEdge edge) {
    switch (edge) {
    case BorderEdge::Left: case BorderEdge::Top: case BorderEdge::Bottom: case BorderEdge::Right: return;
    }
    // Reached only for a value outside the four edges, as from a cast int.
    throw SheetError("border index " + std::to_string(static_cast<int>(edge)) + " is not an outer edge");
}
}  // namespace

LineStyle RangeBorder::lineStyle() const { return firstEdge(*sheet_, area_, edge_).lineStyle; }
BorderWeight RangeBorder::weight() const { return firstEdge(*sheet_, area_, edge_).weight; }
int RangeBorder::colorIndex() const { return firstEdge(*sheet_, area_, edge_).colorIndex; }

void RangeBorder::setLineStyle(LineStyle style) {
    checkEdge(edge_);
    switch (style) {
    case LineStyle::None: case LineStyle::Continuous: case LineStyle::Dash: case LineStyle::Dot:
    case LineStyle::Double: break;
    default: throw SheetError("unknown border line style " + std::to_string(static_cast<int>(style)));
    }
    // The lambda captures copies of the edge and style, not the handle, so it does not depend on
    // this RangeBorder.
    BorderEdge edge = edge_;
    sheet_->applyStyle(edgeCells(area_, edge), [edge, style](CellStyle& s) {
        Border& b = s.border(edge);
        // None resets the whole Border, so weight and colour return to Thin and automatic as well,
        // not only the line style.
        if (style == LineStyle::None) b = Border{};
        else b.lineStyle = style;
    });
}

void RangeBorder::setWeight(BorderWeight weight) {
    checkEdge(edge_);
    switch (weight) {
    case BorderWeight::Hairline: case BorderWeight::Thin: case BorderWeight::Medium:
    case BorderWeight::Thick: break;
    default: throw SheetError("unknown border weight " + std::to_string(static_cast<int>(weight)));
    }
    BorderEdge edge = edge_;
    sheet_->applyStyle(edgeCells(area_, edge), [edge, weight](CellStyle& s) {
        Border& b = s.border(edge);
        // An undrawn edge is drawn continuous first, so a weight alone makes the line visible; an
        // existing dash or dot style is kept.
        if (!b.isDrawn()) b.lineStyle = LineStyle::Continuous;
        b.weight = weight;
    });
}

void RangeBorder::setColorIndex(int colorIndex) {
    checkEdge(edge_);
    // Any real palette index throws; only the two named constants get through.
    if (colorIndex != kColorIndexAutomatic && colorIndex != kColorIndexNone)
        throw SheetError("border colour index " + std::to_string(colorIndex) +
                         " is not supported (only automatic)");
    BorderEdge edge = edge_;
    sheet_->applyStyle(edgeCells(area_, edge), [edge, colorIndex](CellStyle& s) {
        Border& b = s.border(edge);
        // The none colour index removes the line entirely, like the line style None.
        if (colorIndex == kColorIndexNone) {
            b = Border{};
            return;
        }
        if (!b.isDrawn()) b.lineStyle = LineStyle::Continuous;
        b.colorIndex = colorIndex;
    });
}

}  // namespace kelvora::sheet
