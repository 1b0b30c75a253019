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

FittedLine fitLine(const QString& text, double width, const QFontMetricsF& metrics)
{
    const double natural = metrics.horizontalAdvance(text);
    if (natural <= width || width <= 0) return {text, 1.0, natural};
    const double scale = width / natural;
    if (scale >= kLeastCondensing || isNumberOrCode(text)) return {text, scale, width};

    // Too long to read condensed that far: the beginning that fits at the
    // least condensing with "…" behind it, cut between whole characters.
    std::vector<qsizetype> ends;   // where each character (grapheme) ends
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) ends.push_back(at);
    const auto shown = [&](std::size_t count) {
        QString s = count ? text.left(ends[count - 1]) : QString();
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return s + kEllipsis;
    };
    const double room = width / kLeastCondensing;
    // The most characters whose text and "…" fit in the room; at least none.
    std::size_t low = 0, high = ends.size();   // shown(low) fits or low is 0
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(shown(mid)) <= room) low = mid;
        else high = mid - 1;
    }
    QString line = shown(low);
    const double lineWidth = metrics.horizontalAdvance(line);
    // A box too narrow even for "…" at the least condensing condenses it further.
    if (lineWidth * kLeastCondensing > width) return {line, width / lineWidth, width};
    return {line, kLeastCondensing, lineWidth * kLeastCondensing};
}

}  // namespace kelvora::report
