/*
 * Shows a page model for reading and printing. PagesView stacks every page in a scroll area, each
 * sized like the first page at the current zoom, with gaps between. It tracks the current page
 * from the scroll position and keeps rendered page images in a byte-limited most-recently-used
 * cache. PreviewWindow puts a tool bar over the view for moving between pages, zooming and
 * printing. It refreshes the bar whenever the view reports a change through onChanged. The
 * placing_ flag tells scroll callbacks caused by the code apart from the user's own scrolling.
 */
#include "platform/report/preview_window.h"

#include "platform/failures/failure_texts.h"
#include "platform/report/page_painter.h"
#include "platform/report/report_output.h"
#include "platform/ui/user_messages.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kelvora::report {

namespace {

constexpr int kGap = 16;                            // pixels around and between pages
// 96 MiB in total, but the four most recent images are always kept even above it.
constexpr qsizetype kCacheBytes = 96 * 1024 * 1024; // page images kept for scrolling back
// 24 MiB: with 4 bytes per pixel, about six million device pixels.
constexpr qint64 kPageImageBytes = 24 * 1024 * 1024; // larger pages are painted straight into the view
constexpr double kMinZoom = 0.1, kMaxZoom = 8.0;
// Percentages offered in the zoom box.
const int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

}  // namespace

PagesView::PagesView(const PageModel& model, QWidget* parent) : QAbstractScrollArea(parent), model_(model)
{
    // Grey behind the white pages so their edges show.
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(p);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // Strong focus lets the view take keyboard scrolling after a click or Tab.
    setFocusPolicy(Qt::StrongFocus);
}

double PagesView::pixelsPerTwip() const
{
    return zoom_ * logicalDpiY() / kTwipsPerInch;
}

// Every page is drawn at the first page's paper size, rounded to whole pixels and at least 1 × 1.
QSize PagesView::pageSize() const
{
    if (model_.isEmpty()) return {0, 0};
    const TwipSize paper = model_.page(0).paper;
    return {qMax(1, qRound(paper.width * pixelsPerTwip())), qMax(1, qRound(paper.height * pixelsPerTwip()))};
}

// One gap above the first page, then a page height plus a gap per page. For 1000-pixel pages, page
// 2 starts at 16 + 2 × 1016 = 2048.
int PagesView::pageTop(int pageIndex) const
{
    return kGap + pageIndex * (pageSize().height() + kGap);
}

void PagesView::setZoom(double zoom)
{
    // An explicit zoom always leaves fit mode, so later resizes keep this zoom.
    fit_ = Fit::None;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // An unchanged zoom does not scroll back to the current page's top.
    if (zoom == zoom_) return;
    zoomTo(zoom);
}

void PagesView::setFit(Fit fit)
{
    fit_ = fit;
    applyFit();
}

void PagesView::applyFit()
{
    if (fit_ == Fit::None || model_.isEmpty()) return;
    const TwipSize paper = model_.page(0).paper;
    const double unit = double(logicalDpiY()) / kTwipsPerInch;   // pixels per twip at zoom 1
    // The area leaves a gap on each side and room for a vertical scroll bar, so the fitted page
    // still fits once that bar appears.
    const QSize area = maximumViewportSize() - QSize(2 * kGap + verticalScrollBar()->sizeHint().width(), 2 * kGap);
    // Page width fits the paper's width to the area; whole page also fits its height, taking the
    // smaller zoom.
    double zoom = area.width() / (paper.width * unit);
    if (fit_ == Fit::WholePage) zoom = std::min(zoom, area.height() / (paper.height * unit));
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Only a resize at an unchanged zoom gets here: scroll ranges follow the new viewport, and the
    // cached images stay usable.
    if (std::abs(zoom - zoom_) < 1e-9) {
        updateScrollBars();
        return;
    }
    zoomTo(zoom);
}

// Keeps the current page, at the top of the view.
void PagesView::zoomTo(double zoom)
{
    // The page is taken before the scroll ranges change under it.
    const int page = current_;
    zoom_ = zoom;
    // Cached images are at the old scale.
    cache_.clear();
    updateScrollBars();
    showPage(page);
    changed();
}

int PagesView::pageNearestTheTop() const
{
    if (model_.isEmpty()) return 0;
    const int stride = std::max(1, pageSize().height() + kGap);
    // showPage(i) scrolls to i strides; half a stride further on, the next
    // page's top is the nearer one.
    const int top = verticalScrollBar()->value();
    int page = (top + stride / 2) / stride;
    // The nearer top may still lie below the view.
    if (pageTop(page) - top >= viewport()->height()) --page;
    return std::clamp(page, 0, model_.pageCount() - 1);
}

void PagesView::showPage(int pageIndex)
{
    if (model_.isEmpty()) return;
    // Out-of-range requests such as "next" on the last page are clamped, so the tool bar actions
    // need no checks.
    current_ = std::clamp(pageIndex, 0, model_.pageCount() - 1);
    // A scroll made here must not recompute the current page: near the end, the last pages cannot
    // reach the top of the view.
    placing_ = true;
    // One gap above the page stays visible.
    verticalScrollBar()->setValue(pageTop(current_) - kGap);
    placing_ = false;
    viewport()->update();
    changed();
}

void PagesView::updateScrollBars()
{
    const QSize page = pageSize();
    // 64-bit arithmetic, because a long run at high zoom can exceed int. The range is capped at
    // INT_MAX / 2.
    const qint64 height = qint64(kGap) + qint64(model_.pageCount()) * (page.height() + kGap);
    const int width = page.width() + 2 * kGap;
    // A shorter range moves the view without the user: the page stays current.
    placing_ = true;
    verticalScrollBar()->setRange(0, int(std::min<qint64>(INT_MAX / 2, std::max<qint64>(0, height - viewport()->height()))));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    placing_ = false;
}

void PagesView::resizeEvent(QResizeEvent* event)
{
    // Ranges first, then the fit, which reads the new viewport size.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    applyFit();
}

void PagesView::scrollContentsBy(int dx, int dy)
{
    // Only the newly exposed strip is repainted.
    viewport()->scroll(dx, dy);
    if (dy != 0 && !placing_) {
        const int page = pageNearestTheTop();
        if (page != current_) {
            current_ = page;
            viewport()->update();   // the mark moves to the new current page
        }
    }
    // Called on every scroll, including the horizontal ones, so the tool bar always shows the
    // current state.
    changed();
}

void PagesView::changed()
{
    if (onChanged) onChanged();
}

// The most recently used image is first in the list: a hit moves its entry to the front, and a
// miss renders the page and puts it there.
const QImage& PagesView::pageImage(int pageIndex)
{
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->first == pageIndex) {
            cache_.splice(cache_.begin(), cache_, it);
            return cache_.front().second;
        }
    const double ratio = devicePixelRatioF();
    // Rendered at the screen's device pixel ratio so it is sharp on high-density screens;
    // setDevicePixelRatio makes it draw at its logical size.
    const double dpi = zoom_ * logicalDpiY() * ratio;
    QImage image = renderPage(model_, pageIndex, dpi);
    image.setDevicePixelRatio(ratio);
    ++painted_;
    cache_.emplace_front(pageIndex, std::move(image));
    qsizetype bytes = 0;
    // Sizes are summed from the newest image on. Once the sum passes the limit, every entry from
    // the fifth on is dropped. With 20 MiB images, the fifth brings the sum to 100 MiB and is
    // dropped.
    for (auto it = cache_.begin(); it != cache_.end();) {
        bytes += it->second.sizeInBytes();
        // Always keep the few pages a screen can show at once.
        if (bytes > kCacheBytes && std::distance(cache_.begin(), it) >= 4) it = cache_.erase(it);
        else ++it;
    }
    return cache_.front().second;
}

void PagesView::paintEvent(QPaintEvent* event)
{
    if (model_.isEmpty()) return;
    QPainter painter(viewport());
    const QSize page = pageSize();
    const int stride = page.height() + kGap;
    // A page narrower than the viewport is centred; a wider one starts at the gap and follows the
    // horizontal scroll bar.
    const int x = std::max(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const QRect exposed = event->rect();
    const int top = verticalScrollBar()->value() + exposed.top();
    const int bottom = verticalScrollBar()->value() + exposed.bottom();
    // The exposed rectangle in content coordinates gives the range of pages to try. For example,
    // with stride 1016, content 1500..2300 gives pages 1 and 2.
    const int first = std::max(0, (top - kGap) / stride);
    const int last = std::min(model_.pageCount() - 1, bottom / stride);
    for (int i = first; i <= last; ++i) {
        const QRect rect(x, pageTop(i) - verticalScrollBar()->value(), page.width(), page.height());
        // A page in range may still lie just outside the exposed strip, such as in the gap between
        // pages.
        if (!rect.intersects(exposed)) continue;
        // 4 bytes per RGB32 pixel, times the pixel ratio in both directions.
        const qint64 imageBytes = qint64(page.width()) * page.height() * 4 * devicePixelRatioF() * devicePixelRatioF();
        if (imageBytes <= kPageImageBytes) {
            painter.drawImage(rect.topLeft(), pageImage(i));
        } else {
            // Zoomed far in: a whole page as an image would take too much
            // memory, so the part in view is painted as it is shown.
            painter.save();
            painter.setClipRect(rect.intersected(exposed));
            // White stands in for the image's paper.
            painter.fillRect(rect.intersected(exposed), Qt::white);
            painter.translate(rect.topLeft());
            // The painter is in logical pixels here, so the scale takes no pixel ratio.
            paintPage(model_, i, painter, pixelsPerTwip());
            painter.restore();
            ++painted_;
        }
        painter.setPen(Qt::black);
        // The frame is drawn whichever way the page was painted.
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    }
}

// No parent, so the window is top-level. The owner only picks the screen, and application modality
// blocks the other windows while it is open.
PreviewWindow::PreviewWindow(const PageModel& model, const QString& title, QWidget* owner, ReportMaker again)
    : QDialog(nullptr), model_(model), again_(std::move(again))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The caller keeps the object after the window closes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    view_ = new PagesView(model, this);

    auto addAction = [&](const QString& text, QKeySequence key, auto slot) {
        QAction* a = bar->addAction(text);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // 0 for an empty model, so "last page" stays in range.
    const int last = std::max(0, model.pageCount() - 1);
    addAction(QStringLiteral("第一頁"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { view_->showPage(0); });
    addAction(QStringLiteral("上一頁"), QKeySequence(), [this] { view_->showPage(view_->currentPageIndex() - 1); });
    page_ = new QSpinBox(bar);
    // At least 1, so the spin box has a valid range for an empty model.
    page_->setRange(1, std::max(1, model.pageCount()));
    // Pages are changed only when typing is confirmed, not at each digit.
    page_->setKeyboardTracking(false);
    bar->addWidget(page_);
    bar->addWidget(new QLabel(QStringLiteral(" / %1 ").arg(model.pageCount()), bar));
    connect(page_, &QSpinBox::valueChanged, this, [this](int number) {
        // A number already shown by the view does not scroll it back to that page's top.
        if (number - 1 != view_->currentPageIndex()) view_->showPage(number - 1);
    });
    addAction(QStringLiteral("下一頁"), QKeySequence(), [this] { view_->showPage(view_->currentPageIndex() + 1); });
    addAction(QStringLiteral("最後一頁"), QKeySequence(Qt::CTRL | Qt::Key_End), [this, last] { view_->showPage(last); });
    bar->addSeparator();
    // Each step is a factor of 1.25; setZoom clamps the result.
    addAction(QStringLiteral("縮小"), QKeySequence::ZoomOut, [this] { view_->setZoom(view_->zoom() / 1.25); });
    zoom_ = new QComboBox(bar);
    zoom_->setEditable(true);
    for (int step : kZoomSteps) zoom_->addItem(QStringLiteral("%1%").arg(step));
    // Typed values are applied but never added to the list.
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    bar->addWidget(zoom_);
    // Accepts "150%" or "150". A non-number or a value of 0 or less changes nothing. showState
    // then rewrites the box with the zoom actually used: "1000%" becomes "800%" after clamping.
    auto zoomTo = [this](const QString& text) {
        bool ok = false;
        const double percent = QString(text).remove(u'%').trimmed().toDouble(&ok);
        if (ok && percent > 0) view_->setZoom(percent / 100);
        // Focus must leave the zoom box first, or showState would not rewrite its text.
        view_->setFocus();
        showState();
    };
    connect(zoom_, &QComboBox::textActivated, this, zoomTo);
    connect(zoom_->lineEdit(), &QLineEdit::returnPressed, this, [this, zoomTo] { zoomTo(zoom_->currentText()); });
    addAction(QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { view_->setZoom(view_->zoom() * 1.25); });
    addAction(QStringLiteral("符合頁寬"), QKeySequence(), [this] { view_->setFit(PagesView::Fit::PageWidth); });
    addAction(QStringLiteral("整頁"), QKeySequence(), [this] { view_->setFit(PagesView::Fit::WholePage); });
    bar->addSeparator();
    print_ = addAction(QStringLiteral("列印"), QKeySequence::Print, [this] { printFromPreview(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);
    // From here on, every scroll, zoom or page change refreshes the tool bar.
    view_->onChanged = [this] { showState(); };

    // Maximised on the screen of the window it opens over.
    QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        // The window takes that screen's available area before it is maximised, so it opens over
        // the owner.
        setGeometry(screen->availableGeometry());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    view_->setFocus();
    showState();
}

void PreviewWindow::showState()
{
    // Blocking the signals stops setting the spin box from calling back into showPage.
    const QSignalBlocker blockPage(page_);
    page_->setValue(view_->currentPageIndex() + 1);
    // Text the user is still typing is not overwritten.
    if (!zoom_->lineEdit()->hasFocus()) {
        const QSignalBlocker blockZoom(zoom_);
        zoom_->setEditText(QStringLiteral("%1%").arg(qRound(view_->zoom() * 100)));
    }
}

void PreviewWindow::printFromPreview()
{
    // Laid out again for another paper, the report reads its data anew,
    // which may fail: the user is told, and the preview stays as it is.
    QString failure;
    try {
        // The current page lets the print dialog offer it.
        printWithDialog(model_, this, view_->currentPageIndex(), again_);
        return;
    } catch (...) {
        // The failure text is read while the exception is still being handled.
        failure = failures::currentFailureText();
    }
    // The message is shown after the catch block, once the exception has been handled.
    ui::UserMessages::current().show(failure, ui::MessageIcon::Critical, QStringLiteral("印表錯誤"));
}

}  // namespace kelvora::report
