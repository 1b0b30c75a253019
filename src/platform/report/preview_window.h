#pragma once
// The modal preview of a laid-out report: the pages one below the other in
// a scrolled view, painted only where they come into view (and kept for a
// while as images, within a bounded amount of memory; zoomed far in, only
// the part in view is painted), with the navigation,
// zoom, page-width and whole-page fits and the print button of a preview.
// The model is not copied: it must outlive the window.
#include "platform/report/page_model.h"
#include "platform/report/report.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>
#include <functional>
#include <list>
#include <utility>

class QAction;
class QComboBox;
class QSpinBox;

namespace kelvora::report {

// The scrolled pages. Zoom 1.0 shows a page at its size on the screen.
class PagesView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Fit { None, PageWidth, WholePage };

    explicit PagesView(const PageModel& model, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    void setZoom(double zoom);        // also ends a fit
    Fit fit() const { return fit_; }
    void setFit(Fit fit);

    // The current page (from 0): the page brought into view last, or once
    // the user scrolls, the page whose top is nearest the top of the view
    // among those in view (with several pages in view, the first one that
    // is mostly in view). showPage makes a page current and brings its top
    // to the top of the view, or as near as the view scrolls: near the end
    // of the report the last pages stay lower down, current all the same.
    int currentPageIndex() const { return current_; }
    void showPage(int pageIndex);

    // How many times a page was painted, for looking at what painting costs.
    int paintedPageCount() const { return painted_; }

    std::function<void()> onChanged;   // page or zoom changed

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerTwip() const;
    QSize pageSize() const;           // in device-independent pixels
    int pageTop(int pageIndex) const;
    void updateScrollBars();
    int pageNearestTheTop() const;
    void applyFit();
    void zoomTo(double zoom);
    const QImage& pageImage(int pageIndex);
    void changed();

    const PageModel& model_;
    double zoom_ = 1.0;
    Fit fit_ = Fit::PageWidth;
    int current_ = 0;
    bool placing_ = false;   // the view scrolls for showPage or a new size, not for the user
    int painted_ = 0;
    std::list<std::pair<int, QImage>> cache_;   // most recently shown first
};

class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    // `owner` is the window the preview opens over: it takes that window's
    // screen, maximised; it is not the preview's parent (the preview is a
    // top-level window of its own), and application-modal. `again` makes
    // the report anew for printing on another paper (printWithDialog).
    PreviewWindow(const PageModel& model, const QString& title, QWidget* owner, ReportMaker again = {});

    PagesView& pages() { return *view_; }
    QAction* printAction() const { return print_; }
    // Goes through the print dialog with the pages and the current page.
    void printFromPreview();

private:
    void showState();

    const PageModel& model_;
    ReportMaker again_;
    PagesView* view_;
    QSpinBox* page_;
    QComboBox* zoom_;
    QAction* print_;
};

}  // namespace kelvora::report
