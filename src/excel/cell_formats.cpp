/*
 * Shared cell-format and writing helpers. The format routines act on the worksheet's current
 * selection, so a caller selects a range and then formats it. RecordBorder itself selects its row
 * before drawing. The address helpers only join text.
 */
#include "excel/cell_formats.h"

namespace kelvora::excel {

namespace {

// Every flag is set explicitly so earlier formatting on the cells does not linger. Merging comes
// last, after the alignment.
void mergeAligned(sheet::Worksheet& excel, sheet::HAlign horizontal)
{
    sheet::Range selection = excel.selection();
    selection.setHorizontalAlignment(horizontal);
    selection.setVerticalAlignment(sheet::VAlign::Center);
    selection.setWrapText(false);
    selection.setOrientation(0);
    selection.setAddIndent(false);
    selection.setShrinkToFit(false);
    selection.setMergeCells(true);
}

// Only the alignment changes; wrapping, merging and other settings keep their current values.
void align(sheet::Worksheet& excel, sheet::HAlign horizontal)
{
    sheet::Range selection = excel.selection();
    selection.setHorizontalAlignment(horizontal);
    selection.setVerticalAlignment(sheet::VAlign::Center);
}

}  // namespace

void MergeCenter(sheet::Worksheet& excel) { mergeAligned(excel, sheet::HAlign::Center); }
void MergeLeft(sheet::Worksheet& excel) { mergeAligned(excel, sheet::HAlign::Left); }
void MergeRight(sheet::Worksheet& excel) { mergeAligned(excel, sheet::HAlign::Right); }
void AlignCenter(sheet::Worksheet& excel) { align(excel, sheet::HAlign::Center); }
void AlignRight(sheet::Worksheet& excel) { align(excel, sheet::HAlign::Right); }

// Nothing is validated: the column and row are joined as given, so "D" and 17 give "D17".
std::string cellAddress(std::string_view column, int row)
{
    std::string address(column);
    address += std::to_string(row);
    return address;
}

std::string rowRangeAddress(std::string_view firstColumn, std::string_view lastColumn, int row)
{
    return cellAddress(firstColumn, row) + ":" + cellAddress(lastColumn, row);
}

void writeTextCell(sheet::Worksheet& excel, std::string_view address, std::string_view text)
{
    // The true flag asks for the text-prefix form, unlike writePlainText's false.
    excel.range(address).setText(text, true);
}

void writePlainText(sheet::Worksheet& excel, std::string_view address, std::string_view text)
{
    excel.range(address).setText(text, false);
}

void writeNumber(sheet::Worksheet& excel, std::string_view address, double number)
{
    excel.range(address).setValue(number);
}

void drawSelectionEdge(sheet::Worksheet& excel, sheet::BorderEdge edge, sheet::BorderWeight weight)
{
    sheet::RangeBorder border = excel.selection().borders(edge);
    border.setLineStyle(sheet::LineStyle::Continuous);
    border.setWeight(weight);
    border.setColorIndex(sheet::kColorIndexAutomatic);
}

// This leaves the row range selected; for example, row 17 with "H" selects "A17:H17", and later
// format calls act on it.
void RecordBorder(sheet::Worksheet& excel, int row, std::string_view lastColumn)
{
    excel.range(rowRangeAddress("A", lastColumn, row)).select();
    drawSelectionEdge(excel, sheet::BorderEdge::Bottom, sheet::BorderWeight::Thin);
}

}  // namespace kelvora::excel
