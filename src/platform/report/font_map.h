#pragma once
// The one place where the faces a layout names become installed faces:
// 新細明體 (and its relatives) -> AR PL UMing TW, 標楷體 -> AR PL UKai TW,
// Arial -> Liberation Sans (same metrics). Measuring and painting both use it.
#include "platform/report/style.h"

#include <QFont>
#include <QString>

namespace kelvora::report {

// The installed family for a layout's face name; unknown names pass through.
QString installedFamily(const QString& layoutFamily);

// The QFont for a resolved font, sized in pixels of `pixelsPerPoint`
// (the painter draws in twips, so it passes kTwipsPerPoint).
QFont makeFont(const FontSpec& face, double pixelsPerPoint);

// Where the lines of a text in that face lie, in the units of makeFont:
// the baseline `ascent` below the line's top, ink down to `descent` below
// the baseline, and one line every `pitch`. They are the metrics of the
// face the layout names (for 新細明體 the Ming face's), also where another
// face draws some of the glyphs, so a box holds as many lines as it did.
struct LineMetrics {
    double ascent = 0;
    double descent = 0;
    double pitch = 0;
};
LineMetrics lineMetrics(const FontSpec& face, double pixelsPerPoint);

}  // namespace kelvora::report
