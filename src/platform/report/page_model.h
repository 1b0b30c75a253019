#pragma once
// The page model: what one run of a report laid out, page by page, as
// positioned items in twips from the paper's top-left corner. The preview,
// the printer and the PDF writer paint it (page_painter.h); tests and code
// query it. Painting never re-runs a report's handlers.
//
// Only visible controls that lie inside their section become items, so
// "is control X shown on page n" is contains(n, "X").
//
// A run of many thousand pages holds millions of text items, so an item is
// small: its box, and the numbers of its control's name, its text, its
// style and its clip in the model's item tables, which keep each name and
// style once and a text that recurs once (ItemTables).
#include "platform/report/style.h"
#include "platform/report/twips.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvora::report {

// The names, texts, styles and clips of a model's text items. Names and
// styles are kept once each. A text that recurs is kept once too: a new
// text is looked up among the texts added lately (a table of a quarter of
// a million places by the text's hash), so repeated captions, names and
// amounts share their characters without a look-up table that grows with
// the run.
class ItemTables {
public:
    ItemTables();
    ItemTables(const ItemTables&) = delete;
    ItemTables& operator=(const ItemTables&) = delete;

    std::uint32_t addName(const QString& name);
    std::uint32_t addText(QStringView text);
    std::uint32_t addStyle(const TextStyle& style);
    std::uint32_t addClip(const TwipRect& clip);     // 0 for an empty one

    const QString& name(std::uint32_t id) const { return names_[id]; }
    QStringView text(std::uint32_t id) const { return texts_[id]; }
    const TextStyle& style(std::uint32_t id) const { return styles_[id]; }
    const TwipRect& clip(std::uint32_t id) const { return clips_[id]; }
    TwipRect& clip(std::uint32_t id) { return clips_[id]; }

    // Drops what only adding needs (the look-up of recent texts).
    void finish();

private:
    std::vector<QString> names_;
    QHash<QString, std::uint32_t> nameIds_;
    std::vector<std::unique_ptr<char16_t[]>> chunks_;   // the characters of the texts, each text once
    std::size_t chunkUsed_ = 0;
    std::vector<QStringView> texts_;
    std::vector<std::uint64_t> recentTexts_;   // by hash: the text's hash above its id + 1, 0 for none
    std::vector<TextStyle> styles_;
    QHash<QString, std::vector<std::uint32_t>> styleIds_;   // by family
    std::vector<TwipRect> clips_;
};

// A label's caption or a text box's text inside its box. `clip()`, when not
// empty, is the part of the box that may be painted (a subreport's width,
// the page body's bottom).
class TextItem {
public:
    TextItem(ItemTables& tables, std::uint32_t name, std::uint32_t text, std::uint32_t style, TwipRect box)
        : box(box), tables_(&tables), name_(name), text_(text), style_(style)
    {
    }

    TwipRect box;

    const QString& name() const { return tables_->name(name_); }
    QString text() const { return tables_->text(text_).toString(); }
    QStringView textView() const { return tables_->text(text_); }
    const TextStyle& style() const { return tables_->style(style_); }
    const FontSpec& font() const { return style().font; }   // family as the layout names it, size resolved
    const QColor& color() const { return style().color; }
    Align align() const { return style().align; }
    bool wordWrap() const { return style().wordWrap; }
    TwipRect clip() const { return tables_->clip(clip_); }

    // Used by the run.
    void setClip(const TwipRect& clip);
    void move(int dx, int dy);

private:
    ItemTables* tables_;
    std::uint32_t name_;
    std::uint32_t text_;
    std::uint32_t style_;
    std::uint32_t clip_ = 0;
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

// A row a page holds: a detail row by its stored key (the report's row-key
// fields, report.h), or a group or report footer by its section's name and
// the key of the row it closes after. The same row on two layouts of one
// run (another paper) has the same PageRow.
struct PageRow {
    QString section;   // empty for a detail row
    std::string key;
    bool operator==(const PageRow&) const = default;
};

struct Page {
    int pageNumber = 1;      // 1-based
    TwipSize paper;          // as it lies: landscape pages are wider than high
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    std::vector<BoxItem> boxes;
    // The rows placed on this page, in order; a row split over pages is on
    // each of them.
    std::vector<PageRow> rows;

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
    PageModel();

    int pageCount() const { return static_cast<int>(pages_.size()); }
    bool isEmpty() const { return pages_.empty(); }
    // pageIndex counts from 0; throws std::out_of_range outside the model.
    const Page& page(int pageIndex) const;
    const std::vector<Page>& pages() const { return pages_; }
    // Whether the layout fixes its paper (A4 whatever the printer's paper):
    // laid out again for another paper, it would come out the same.
    bool paperIsFixed() const { return paperIsFixed_; }
    void setPaperIsFixed(bool fixed) { paperIsFixed_ = fixed; }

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
    const std::shared_ptr<ItemTables>& tables() const { return tables_; }

private:
    std::shared_ptr<ItemTables> tables_;
    std::vector<Page> pages_;
    bool paperIsFixed_ = false;
};

}  // namespace kelvora::report
