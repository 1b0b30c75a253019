#pragma once
// The column captions of a cost report's title block: one centred label
// per column (lblCaption1, lblCaption2, ...), each underlined by a thin
// line across its own width, or to a given end where the layout's rule
// runs further.
#include "platform/report/report.h"

#include <QString>
#include <vector>

namespace kelvora::reports {

struct ColumnCaption {
    QString text;
    int left = 0;
    int width = 0;
    int underlineEnd = 0;   // 0: left + width
};

// Adds the captions at `top` with `height`, their underlines at `underlineY`
// (twips).
void addColumnCaptions(report::Section& header, const std::vector<ColumnCaption>& captions, int top, int height,
                       int underlineY);

}  // namespace kelvora::reports
