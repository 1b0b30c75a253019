#pragma once
// The format of a cell: font, alignment, wrapping, the four edges and the
// number format of a number cell ("#,##0"; empty: General). A
// style is a plain value; the workbook interns each distinct one so that a
// cell holds a small id and the saved file carries every style once.
// Enumerators keep the spreadsheet's own numbers (xlCenter is -4108 ...),
// so code that was written against those numbers reads the same.
#include <cstddef>
#include <string>

namespace kelvora::sheet {

enum class HAlign { General = 1, Left = -4131, Center = -4108, Right = -4152 };
enum class VAlign { Top = -4160, Center = -4108, Bottom = -4107 };

// Border indices of a range: its outer edges.
enum class BorderEdge { Left = 7, Top = 8, Bottom = 9, Right = 10 };
enum class LineStyle { None = -4142, Continuous = 1, Dash = -4115, Dot = -4118, Double = -4119 };
enum class BorderWeight { Hairline = 1, Thin = 2, Medium = -4138, Thick = 4 };

// Colour indices the model knows: automatic (the default pen) and none.
inline constexpr int kColorIndexAutomatic = -4105;
inline constexpr int kColorIndexNone = -4142;

// The defaults of a new workbook (those the saved file falls back on).
inline constexpr const char* kDefaultFontName = "Calibri";
inline constexpr double kDefaultFontSize = 11;
inline constexpr double kDefaultColumnWidth = 8.43;  // characters of the default font
inline constexpr double kDefaultRowHeight = 15;      // points

struct Border {
    LineStyle lineStyle = LineStyle::None;
    BorderWeight weight = BorderWeight::Thin;
    int colorIndex = kColorIndexAutomatic;

    bool isDrawn() const { return lineStyle != LineStyle::None; }
    bool operator==(const Border&) const = default;
};

struct CellStyle {
    std::string fontName = kDefaultFontName;
    double fontSize = kDefaultFontSize;
    bool bold = false;
    HAlign horizontalAlignment = HAlign::General;
    VAlign verticalAlignment = VAlign::Bottom;
    bool wrapText = false;
    int orientation = 0;  // text rotation in degrees, -90 to 90
    bool addIndent = false;
    bool shrinkToFit = false;
    Border left, top, bottom, right;
    std::string numberFormat;  // empty: General

    const Border& border(BorderEdge edge) const;
    Border& border(BorderEdge edge);
    bool isDefault() const { return *this == CellStyle{}; }
    bool operator==(const CellStyle&) const = default;
};

struct CellStyleHash {
    std::size_t operator()(const CellStyle& style) const;
};

}  // namespace kelvora::sheet
