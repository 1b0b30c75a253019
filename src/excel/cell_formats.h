#pragma once
// The cell-format routines every table export shares. Each acts on the
// sheet's current selection (the range the caller has just selected), as
// the export code always selected a range first and then formatted it:
//   sheet.range("A1:H1").select(); MergeCenter(sheet);
// Also the small writing conventions of the exports: text cells, A1
// addresses of one row, and the edges drawn under and over rows.
#include "platform/sheet/cell_style.h"
#include "platform/sheet/worksheet.h"

#include <string>
#include <string_view>

namespace kelvora::excel {

// Merge the selection into one cell, centred / left / right, vertically
// centred, without wrapping, rotation, indent or shrinking.
void MergeCenter(sheet::Worksheet& excel);
void MergeLeft(sheet::Worksheet& excel);
void MergeRight(sheet::Worksheet& excel);
// Centre / right-align every cell of the selection and centre it
// vertically, without merging.
void AlignCenter(sheet::Worksheet& excel);
void AlignRight(sheet::Worksheet& excel);

// "D17" and "A17:H17".
std::string cellAddress(std::string_view column, int row);
std::string rowRangeAddress(std::string_view firstColumn, std::string_view lastColumn, int row);

// Writes a text cell: the text is kept as text, marked with the "'" prefix
// (which is not part of the value).
void writeTextCell(sheet::Worksheet& excel, std::string_view address, std::string_view text);
// Writes a text as it stands, without the prefix.
void writePlainText(sheet::Worksheet& excel, std::string_view address, std::string_view text);
// Writes a number cell.
void writeNumber(sheet::Worksheet& excel, std::string_view address, double number);

// Draws one edge of the selection: a continuous line of the weight given,
// in the automatic colour.
void drawSelectionEdge(sheet::Worksheet& excel, sheet::BorderEdge edge, sheet::BorderWeight weight);

// The thin bottom edge that closes every record: across A to lastColumn of
// the row (the row is selected first).
void RecordBorder(sheet::Worksheet& excel, int row, std::string_view lastColumn);

}  // namespace kelvora::excel
