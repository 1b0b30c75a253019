#pragma once
// The page model: what one run of a report laid out, page by page, as
// positioned items in twips from the paper's top-left corner. The preview,
// the printer and the PDF writer paint it (page_painter.h); tests and code
// query it. Painting never re-runs a report's handlers.
//
// Only visible controls that lie inside their section become items, so
// "is control X shown on page n" is contains(n, "X").
#include "platform/report/style.h"
#include "platform/report/twips.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <vector>

namespace kelvora::report {

// A label's caption or a text box's text inside its box. `clip`, when not
// empty, is the part of the box that may be painted (a subreport's width,
// the page body's bottom).
struct TextItem {
    QString name;
    QString text;
    TwipRect box;
    TwipRect clip;
    FontSpec font;      // family as the layout names it, size resolved
    QColor color;
    Align align = Align::Left;
    bool wordWrap = true;
};

struct LineItem {
    QString name;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int penWidth = 15;  // twips
    LineStyle style = LineStyle::Solid;
    QColor color;
};

// The border a label draws around its box.
struct BoxItem {
    QString name;
    TwipRect rect;
    int penWidth = 15;  // twips
    QColor color;
};

struct Page {
    int pageNumber = 1;      // 1-based
    TwipSize paper;          // as it lies: landscape pages are wider than high
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    std::vector<BoxItem> boxes;

    // The first text item of that control on this page, or nullptr.
    const TextItem* findText(QStringView name) const;
    // Every text item of that control on this page, top to bottom as placed.
    std::vector<const TextItem*> findTexts(QStringView name) const;
    const LineItem* findLine(QStringView name) const;
    // Whether any item of that control is on this page.
    bool contains(QStringView name) const;
};

class PageModel {
public:
    int pageCount() const { return static_cast<int>(pages_.size()); }
    bool isEmpty() const { return pages_.empty(); }
    // pageIndex counts from 0; throws std::out_of_range outside the model.
    const Page& page(int pageIndex) const;
    const std::vector<Page>& pages() const { return pages_; }

    // The text of a control on a page (its first instance); throws
    // std::out_of_range when the control has no text item there.
    QString text(int pageIndex, QStringView name) const;
    // Every text of a control, all pages in order.
    QStringList texts(QStringView name) const;
    bool contains(int pageIndex, QStringView name) const { return page(pageIndex).contains(name); }

    // Total item count (for benchmarks).
    std::size_t itemCount() const;

    // Used by the run.
    std::vector<Page>& mutablePages() { return pages_; }

private:
    std::vector<Page> pages_;
};

}  // namespace kelvora::report
