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
// whether it may wrap onto further lines of its box, whether it is a
// code: one line condensed to its box however far, never cut, and the
// twips each of its lines keeps clear of the box's left and right sides
// for the texts of its neighbours (side_room.h).
struct TextStyle {
    FontSpec font;
    QColor color = Qt::black;
    Align align = Align::Left;
    bool wordWrap = true;
    bool whole = false;
    int roomLeft = 0;
    int roomRight = 0;
    bool operator==(const TextStyle&) const = default;
};

}  // namespace kelvora::report
