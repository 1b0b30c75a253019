/*
 * Lays out a row of numbered, centred caption labels, each underlined at one shared height.
 */
#include "reports/frame/column_captions.h"

namespace kelvora::reports {

void addColumnCaptions(report::Section& header, const std::vector<ColumnCaption>& captions, int top, int height,
                       int underlineY)
{
    int n = 0;
    for (const ColumnCaption& c : captions) {
        ++n;
        header.addLabel(QStringLiteral("lblCaption%1").arg(n), {c.left, top, c.width, height}, c.text)
            .setAlign(report::Align::Center);
        // An underlineEnd of 0 stops the line at the caption's right edge: left 1000 with width
        // 800 ends at 1800.
        const int end = c.underlineEnd != 0 ? c.underlineEnd : c.left + c.width;
        header.addLine(QStringLiteral("lineCaption%1").arg(n), c.left, underlineY, end, underlineY);
    }
}

}  // namespace kelvora::reports
