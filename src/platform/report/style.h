#pragma once
// Font, alignment and line style of report controls.
#include <QString>

namespace kelvora::report {

enum class Align { Left, Center, Right };
enum class LineStyle { Solid, Dash };

// A font as a layout names it ("新細明體", "標楷體", "Arial"); the painter maps
// the face to an installed one (font_map.h). An empty family means the
// report's default font; a size of 0 means 10 pt.
struct FontSpec {
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

}  // namespace kelvora::report
