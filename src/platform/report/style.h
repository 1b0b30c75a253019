#pragma once
// Font, alignment and line style of report controls.
#include <QColor>
#include <QString>

namespace kelvora::report {

enum class Align { Left, Center, Right };
enum class LineStyle { Solid, Dash };

// A font as a layout names it ("新細明體", "標楷體", "Arial"); the painter maps
// the face to an installed one (font_map.h). An empty family means the
// report's default face, a size of 0 the report's default size.
struct FontSpec {
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// How a text item is drawn: its face, colour, alignment in its box,
// whether it may wrap onto further lines of its box, and whether it is a
// code: one line condensed to its box however far, never cut.
struct TextStyle {
    FontSpec font;
    QColor color = Qt::black;
    Align align = Align::Left;
    bool wordWrap = true;
    bool whole = false;
    bool operator==(const TextStyle&) const = default;
};

}  // namespace kelvora::report
