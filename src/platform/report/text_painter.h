#pragma once
// Draws one text item in its box, as the preview, the printer and PDF show
// it. Every text stays inside its box:
//  - The box holds as many lines as fit in it whole at the line pitch of
//    the layout's face (font_map.h), and at least one.
//  - Every line keeps the room its style gives it clear of the box's left
//    and right sides (side_room.h), so two neighbours' texts never touch.
//  - A box of one line (or a text that does not wrap) shows the text on
//    one line; wider than the box less its room, it is condensed
//    horizontally, and a text too long to read condensed that far shows
//    its beginning and "…" (line_fit.h). A number or a code (and a whole
//    text, style.h) is condensed to that width and never cut. Nothing is
//    drawn over a neighbour.
//  - A box of several lines shows the wrapped lines that fit; the rest of
//    the text is not drawn (the last line shown ends in "…"), and nothing
//    is painted below the box.
// The painter draws in twips (the caller has scaled it).
#include "platform/report/style.h"
#include "platform/report/twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <vector>

class QPainter;

namespace kelvora::report {

class TextPainter {
public:
    // `clip`, when not empty, is the part of the box that may be painted;
    // one that cuts the box at a side narrows the box the text is fitted in,
    // and the text keeps no room at that side (what lies beyond is not shown).
    void paint(QPainter& painter, const QString& text, const TwipRect& box, const TwipRect& clip,
               const TextStyle& style);


private:
    struct Face {
        FontSpec fontSpec;
        QFont font;
        QFontMetricsF metrics;
        double ascent, descent, pitch;
    };
    const Face& face(const FontSpec& fontSpec);
    void paintLine(QPainter& painter, const Face& f, const QString& text, const TwipRect& box, double baseline,
                   const TextStyle& style);

    std::vector<Face> faces_;
    std::size_t last_ = 0;
};

}  // namespace kelvora::report
