#include "platform/report/text_painter.h"

#include "platform/report/font_map.h"
#include "platform/report/line_fit.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace kelvora::report {

namespace {

int capacity(double boxHeight, double ascent, double descent, double pitch)
{
    const double first = ascent + descent;
    if (boxHeight < first || pitch <= 0) return 1;
    // A little slack for the rounding of the face's metrics.
    return 1 + int(std::floor((boxHeight - first) / pitch + 1e-6));
}

QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    return text;
}

}  // namespace

const TextPainter::Face& TextPainter::face(const FontSpec& fontSpec)
{
    if (last_ < faces_.size() && faces_[last_].fontSpec == fontSpec) return faces_[last_];
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].fontSpec == fontSpec) {
            last_ = i;
            return faces_[i];
        }
    // The painter draws in twips: a point is kTwipsPerPoint units.
    const QFont font = makeFont(fontSpec, kTwipsPerPoint);
    const LineMetrics m = lineMetrics(fontSpec, kTwipsPerPoint);
    faces_.push_back({fontSpec, font, QFontMetricsF(font), m.ascent, m.descent, m.pitch});
    last_ = faces_.size() - 1;
    return faces_.back();
}

void TextPainter::paintLine(QPainter& painter, const Face& f, const QString& text, const TwipRect& box,
                            double baseline, const TextStyle& style)
{
    const Align align = style.align;
    const FittedLine line = fitLine(text, box.width, f.metrics, style.whole);
    double x = box.left;
    if (align == Align::Right) x = box.right() - line.width;
    else if (align == Align::Center) x = box.left + (box.width - line.width) / 2;
    if (line.scale == 1.0) {
        painter.drawText(QPointF(x, baseline), line.text);
        return;
    }
    // Condensed, to the box's width or, cut, to the least condensing.
    painter.save();
    painter.translate(x, baseline);
    painter.scale(line.scale, 1.0);
    painter.drawText(QPointF(0, 0), line.text);
    painter.restore();
}

void TextPainter::paint(QPainter& painter, const QString& text, const TwipRect& shownBox, const TwipRect& clip,
                        const TextStyle& style)
{
    if (text.isEmpty()) return;
    // A clip that cuts the box at a side (a subreport's last column past the
    // subreport's width) narrows the box: the text is fitted into what shows
    // rather than cut through a character.
    TwipRect box = shownBox;
    int roomLeft = style.roomLeft, roomRight = style.roomRight;
    if (!clip.isEmpty()) {
        const int left = std::max(box.left, clip.left), right = std::min(box.right(), clip.right());
        if (right > left) {
            if (left > box.left) roomLeft = 0;
            if (right < box.right()) roomRight = 0;
            box.left = left;
            box.width = right - left;
        }
    }
    // Every line keeps clear of the sides that face a neighbour, so that the
    // texts of two neighbouring boxes never touch.
    const TwipRect painted = box;
    if (box.width > roomLeft + roomRight) {
        box.left += roomLeft;
        box.width -= roomLeft + roomRight;
    }
    const Face& f = face(style.font);
    painter.setFont(f.font);
    painter.setPen(style.color);
    const int lines = style.wordWrap && !style.whole ? capacity(box.height, f.ascent, f.descent, f.pitch) : 1;

    const bool clipped = !clip.isEmpty();
    if (clipped) {
        painter.save();
        painter.setClipRect(QRectF(clip.left, clip.top, clip.width, clip.height), Qt::IntersectClip);
    }
    if (lines == 1) {
        paintLine(painter, f, oneLine(text), box, box.top + f.ascent, style);
    } else {
        QString wrapped = text;
        wrapped.replace(u'\n', QChar::LineSeparator);
        wrapped.remove(u'\r');
        QTextLayout layout(wrapped, f.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        struct Piece { int start, length; };
        std::vector<Piece> pieces;
        while (int(pieces.size()) < lines) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(box.width);
            pieces.push_back({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        // Latin descenders of a fallback face may reach a little lower than
        // the named face's: the box's bottom cuts them.
        const double inkBottom = box.top + (pieces.size() - 1) * f.pitch + f.ascent
                                 + std::max(f.descent, f.metrics.descent());
        const bool cutBottom = inkBottom > box.bottom();
        if (cutBottom) {
            painter.save();
            painter.setClipRect(QRectF(painted.left, painted.top, painted.width, painted.height), Qt::IntersectClip);
        }
        // Text left over below the last line the box holds: that line ends in "…".
        const bool more = !pieces.empty()
                          && !QStringView(wrapped).mid(pieces.back().start + pieces.back().length).trimmed().isEmpty();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            QString piece = oneLine(wrapped.mid(pieces[i].start, pieces[i].length));
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            if (more && i + 1 == pieces.size()) piece += QChar(0x2026);
            paintLine(painter, f, piece, box, box.top + i * f.pitch + f.ascent, style);
        }
        if (cutBottom) painter.restore();
    }
    if (clipped) painter.restore();
}

}  // namespace kelvora::report
