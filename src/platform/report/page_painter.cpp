/*
 * Paints the page model onto any QPainter, scaled from twips to device units. It serves previews,
 * paged devices such as printers and PDF writers, and images. paintPage draws one page's texts
 * through TextPainter, then its lines, then its box borders. paintPages begins the painter on a
 * paged device, starts a new page before each page after the first, and ends the painting on every
 * exit. applyPageLayout must be called before painting, so the device's page matches the model's
 * first paper with no margins.
 */
#include "platform/report/page_painter.h"

#include "platform/report/text_painter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace kelvora::report {

namespace {

QRectF toRectF(const TwipRect& r) { return QRectF(r.left, r.top, r.width, r.height); }

// QPageSize takes the paper upright, short side by long side, and the orientation comes from the
// separate flag. Paper wider than high, for example, gives a Landscape layout of the same sheet.
// FuzzyMatch lets a size close to a standard one be taken as that one.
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
    // save/restore leaves the caller's painter state as it was, so paintPage can be called page
    // after page on one painter.
    painter.save();
    // From here on all coordinates are twips, the units of the model.
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::TextAntialiasing);

    TextPainter texts;
    // Texts first, so lines and borders are drawn over them.
    for (const TextItem& t : page.texts)
        texts.paint(painter, t.text(), t.box, t.clip(), t.style());
    for (const LineItem& l : page.lines) {
        // Pen widths are twips too and so grow with the scale.
        QPen pen(l.color, l.penWidth, l.style == LineStyle::Dash ? Qt::DashLine : Qt::SolidLine);
        // Flat caps end a line exactly at its end points instead of half a pen width beyond them.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    // Without a brush, drawRect draws only the border and leaves the text inside visible.
    painter.setBrush(Qt::NoBrush);
    for (const BoxItem& b : page.boxes) {
        painter.setPen(QPen(b.color, b.penWidth));
        painter.drawRect(toRectF(b.rect));
    }
    painter.restore();
}

void applyPageLayout(QPagedPaintDevice& device, const PageModel& model)
{
    // An empty model leaves the device's layout untouched.
    if (model.isEmpty()) return;
    device.setPageLayout(layoutFor(model.page(0)));
}

void paintAllPages(const PageModel& model, QPagedPaintDevice& device, double dotsPerInch)
{
    // Indexes 0 to pageCount() - 1; an empty model paints nothing but still begins and ends the
    // painting.
    std::vector<int> all(static_cast<std::size_t>(model.pageCount()));
    for (int i = 0; i < model.pageCount(); ++i) all[static_cast<std::size_t>(i)] = i;
    paintPages(model, device, dotsPerInch, all);
}

void paintPages(const PageModel& model, QPagedPaintDevice& device, double dotsPerInch,
                const std::vector<int>& pageIndexes, const std::function<void(int)>& painted)
{
    QPainter painter;
    if (!painter.begin(&device)) throw std::runtime_error("the output device cannot be painted on");
    // The painting ends on every way out of here, so that the device is
    // free again whatever happened.
    struct Ending {
        QPainter& painter;
        ~Ending()
        {
            if (painter.isActive()) painter.end();
        }
    } ending{painter};
    int count = 0;
    for (int i : pageIndexes) {
        // A device begun for painting is already on its first page, so only later pages need
        // newPage().
        if (count > 0 && !device.newPage()) throw std::runtime_error("the output device refused a new page");
        paintPage(model, i, painter, deviceScale(dotsPerInch));
        ++count;
        if (painted) painted(count);
    }
    // Ending explicitly lets a failed end be reported; the guard then finds the painter inactive
    // and does nothing.
    if (!painter.end()) throw std::runtime_error("the output device did not finish the painting");
}

QImage renderPage(const PageModel& model, int pageIndex, double dotsPerInch)
{
    const Page& page = model.page(pageIndex);
    const double scale = deviceScale(dotsPerInch);
    // The image size is rounded to whole pixels and is never smaller than 1 × 1. Format_RGB32 has
    // no alpha, so the white fill is the paper.
    QImage image(qMax(1, qRound(page.paper.width * scale)), qMax(1, qRound(page.paper.height * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Smooths lines and borders; text antialiasing is set by paintPage.
    painter.setRenderHint(QPainter::Antialiasing);
    paintPage(model, pageIndex, painter, scale);
    return image;
}

}  // namespace kelvora::report
