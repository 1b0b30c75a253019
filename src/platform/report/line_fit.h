#pragma once
// How one line of text is fitted into a box narrower than the text: the
// text is condensed horizontally, down to kLeastCondensing of its natural
// width; a text still wider is drawn at that width and cut after the last
// whole character that fits with "…" behind it, so the reader sees its
// beginning and knows there is more. Numbers and codes are condensed
// however far it takes and never cut: a cut number is a wrong number.
#include <QString>
#include <QStringView>

class QFontMetricsF;

namespace kelvora::report {

// Below this share of its natural width a name no longer reads.
inline constexpr double kLeastCondensing = 0.7;

// Whether a text, blanks at its ends aside, is a number or a code:
//  - amounts, percentages and dates: digits with signs, separators,
//    brackets, a decimal point or "%" ("-1,234.5", "(41,827)", "12.5%",
//    "113/12/01");
//  - a code: at most 12 printable ASCII characters without a blank
//    (work-order, customer and product numbers: "W113060002").
bool isNumberOrCode(QStringView text);

// A line as it is drawn: its text (the whole text, or its beginning and
// "…"), the horizontal scale it is drawn at (1 when the text fits) and the
// width it then takes.
struct FittedLine {
    QString text;
    double scale = 1.0;
    double width = 0;
};

// Fits `text` into `width`, measured with `metrics` (in the box's units).
// A `whole` text (a code, whatever its length) is condensed however far and
// never cut.
FittedLine fitLine(const QString& text, double width, const QFontMetricsF& metrics, bool whole = false);

}  // namespace kelvora::report
