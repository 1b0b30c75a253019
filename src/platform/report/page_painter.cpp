#include "platform/report/page_painter.h"

#include "platform/report/font_map.h"

#include <QPageLayout>
#include <QPageSize>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace kelvora::report {

namespace {

QRectF toRectF(const TwipRect& r) { return QRectF(r.left, r.top, r.width, r.height); }

int alignFlags(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Fonts already made for this painting, looked up by their face and size.
class FontCache {
public:
    const QFont& get(const FontSpec& face)
    {
        if (last_ < fonts_.size() && fonts_[last_].first == face) return fonts_[last_].second;
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i].first == face) {
                last_ = i;
                return fonts_[i].second;
            }
        // The painter draws in twips: a point is kTwipsPerPoint units.
        fonts_.emplace_back(face, makeFont(face, kTwipsPerPoint));
        last_ = fonts_.size() - 1;
        return fonts_.back().second;
    }

private:
    std::vector<std::pair<FontSpec, QFont>> fonts_;
    std::size_t last_ = 0;
};

QPageLayout layoutFor(const Page& page)
{
    const bool landscape = page.paper.width > page.paper.height;
    const double shortSide = std::min(page.paper.width, page.paper.height) / double(kTwipsPerInch);
    const double longSide = std::max(page.paper.width, page.paper.height) / double(kTwipsPerInch);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

void paintPage(const PageModel& model, int pageIndex, QPainter& painter, double scale)
{
    const Page& page = model.page(pageIndex);
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::TextAntialiasing);

    FontCache fonts;
    for (const TextItem& t : page.texts) {
        if (t.text.isEmpty()) continue;
        const QFont& font = fonts.get(t.font);
        painter.setFont(font);
        painter.setPen(t.color);
        const int flags = alignFlags(t.align) | Qt::AlignTop | (t.wordWrap ? Qt::TextWordWrap : 0);
        // A text box does not grow: only the wrapped lines that fit in it
        // whole are drawn, and its first line always shows, even in a box
        // lower than the font's line.
        // A word wider than its box (the installed faces run a little wider
        // than the original's) is drawn whole around the box's alignment,
        // not cut at the box's sides.
        QRectF box = toRectF(t.box);
        const QRectF needed = painter.boundingRect(box, flags, t.text);
        if (needed.width() > box.width()) box = QRectF(needed.left(), box.top(), needed.width(), box.height());
        const QFontMetricsF metrics(font);
        const double lines = std::max(1.0, std::floor((box.height() + metrics.leading()) / metrics.lineSpacing()));
        const double bottom = box.top() + lines * metrics.lineSpacing();
        if (t.clip.isEmpty() && needed.bottom() <= bottom) {
            painter.drawText(box, flags, t.text);
            continue;
        }
        QRectF clip(needed.left(), box.top(), needed.width(), bottom - box.top());
        if (!t.clip.isEmpty()) clip = clip.intersected(toRectF(t.clip));
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        painter.drawText(box, flags, t.text);
        painter.restore();
    }
    for (const LineItem& l : page.lines) {
        QPen pen(l.color, l.penWidth, l.style == LineStyle::Dash ? Qt::DashLine : Qt::SolidLine);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    painter.setBrush(Qt::NoBrush);
    for (const BoxItem& b : page.boxes) {
        painter.setPen(QPen(b.color, b.penWidth));
        painter.drawRect(toRectF(b.rect));
    }
    painter.restore();
}

void applyPageLayout(QPagedPaintDevice& device, const PageModel& model)
{
    if (model.isEmpty()) return;
    device.setPageLayout(layoutFor(model.page(0)));
}

void paintAllPages(const PageModel& model, QPagedPaintDevice& device, double dotsPerInch)
{
    QPainter painter;
    if (!painter.begin(&device)) throw std::runtime_error("the output device cannot be painted on");
    for (int i = 0; i < model.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) throw std::runtime_error("the output device refused a new page");
        paintPage(model, i, painter, deviceScale(dotsPerInch));
    }
    painter.end();
}

void writePdf(const PageModel& model, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the PDF file " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Kelvora"));
        writer.setResolution(1200);
        applyPageLayout(writer, model);
        paintAllPages(model, writer, writer.resolution());
    }
    if (!file.commit())
        throw std::runtime_error("cannot write the PDF file " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
}

QImage renderPage(const PageModel& model, int pageIndex, double dotsPerInch)
{
    const Page& page = model.page(pageIndex);
    const double scale = deviceScale(dotsPerInch);
    QImage image(qMax(1, qRound(page.paper.width * scale)), qMax(1, qRound(page.paper.height * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPage(model, pageIndex, painter, scale);
    return image;
}

}  // namespace kelvora::report
