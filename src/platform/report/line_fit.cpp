#include "platform/report/line_fit.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <vector>

namespace kelvora::report {

namespace {

const QChar kEllipsis(0x2026);

bool isNumberCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'+': case u'-': case u',': case u'.': case u'/': case u'(': case u')': case u'%':
        return true;
    default:
        return c >= u'0' && c <= u'9';
    }
}

}  // namespace

bool isNumberOrCode(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return false;
    bool digits = false, number = true, code = t.size() <= 12;
    for (QChar c : t) {
        digits = digits || (c >= u'0' && c <= u'9');
        number = number && isNumberCharacter(c);
        code = code && c > u' ' && c < QChar(0x7f);
    }
    return (number && digits) || code;
}

FittedLine fitLine(const QString& text, double width, const QFontMetricsF& metrics, bool whole)
{
    const double natural = metrics.horizontalAdvance(text);
    if (natural <= width || width <= 0) return {text, 1.0, natural};
    const double scale = width / natural;
    if (scale >= kLeastCondensing || whole || isNumberOrCode(text)) return {text, scale, width};

    // Too long to read condensed that far: the beginning that fits at the
    // least condensing with "…" behind it, cut between whole characters.
    // The characters' advances, added up, find the cut (measuring each
    // beginning whole would cost a long name more than drawing it); the
    // beginning is then measured as drawn and shortened if it came out wider.
    const double room = width / kLeastCondensing;
    const double ellipsis = metrics.horizontalAdvance(kEllipsis);
    std::vector<qsizetype> ends;   // where each character that fits ends
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    double x = 0;
    for (qsizetype start = 0, end = graphemes.toNextBoundary(); end > 0;
         start = end, end = graphemes.toNextBoundary()) {
        x += end - start == 1 ? metrics.horizontalAdvance(text[start])
                              : metrics.horizontalAdvance(text.mid(start, end - start));
        if (x + ellipsis > room) break;
        ends.push_back(end);
    }
    for (;;) {
        QString line = ends.empty() ? QString() : text.left(ends.back());
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        line += kEllipsis;
        const double lineWidth = metrics.horizontalAdvance(line);
        if (lineWidth <= room || ends.empty()) {
            // A box too narrow even for "…" at the least condensing condenses it further.
            if (lineWidth * kLeastCondensing > width) return {line, width / lineWidth, width};
            return {line, kLeastCondensing, lineWidth * kLeastCondensing};
        }
        ends.pop_back();
    }
}

}  // namespace kelvora::report
