/*
 * Maps pages chosen on one layout of a run to the same rows on another layout, and back to pages
 * there. PageRow equality (section and key) is the only link between layouts. PageKeeper applies a
 * row span while a run finishes pages: it keeps a page's items only between the span's first and
 * last rows.
 */
#include "platform/report/page_rows.h"

#include <algorithm>

namespace kelvora::report {

namespace {

bool holds(const Page& page, const PageRow& row)
{
    return std::find(page.rows.begin(), page.rows.end(), row) != page.rows.end();
}

}  // namespace

// An out-of-range request is clamped to the model. For example, -3..99 on ten pages becomes 0..9.
// A reversed range makes both loops empty and gives none.
std::optional<RowSpan> rowsOfPages(const PageModel& shown, int firstIndex, int lastIndex)
{
    firstIndex = std::max(firstIndex, 0);
    lastIndex = std::min(lastIndex, shown.pageCount() - 1);
    const PageRow* first = nullptr;
    const PageRow* last = nullptr;
    // Forward from the first page and backward from the last, skipping pages that hold no row.
    for (int i = firstIndex; i <= lastIndex && !first; ++i)
        if (!shown.page(i).rows.empty()) first = &shown.page(i).rows.front();
    for (int i = lastIndex; i >= firstIndex && !last; --i)
        if (!shown.page(i).rows.empty()) last = &shown.page(i).rows.back();
    if (!first || !last) return std::nullopt;
    return RowSpan{*first, *last};
}

std::optional<PageSpan> pagesHolding(const PageModel& laidOut, const RowSpan& rows)
{
    std::optional<int> from, to;
    for (int i = 0; i < laidOut.pageCount() && !from; ++i)
        if (holds(laidOut.page(i), rows.first)) from = i;
    for (int i = laidOut.pageCount() - 1; i >= 0 && !to; --i)
        if (holds(laidOut.page(i), rows.last)) to = i;
    // A last row found before the first row gives none rather than a reversed span.
    if (!from || !to || *to < *from) return std::nullopt;
    return PageSpan{*from, *to};
}

// Called once per page in order; without a span, every page keeps its items.
bool PageKeeper::keep(const Page& page)
{
    if (!rows_) return true;
    // Pages stay Before until one holds the first row. After that, every page is kept until the
    // last row has been seen.
    if (state_ == State::Before && holds(page, rows_->first)) state_ = State::Inside;
    if (state_ != State::Inside) return false;
    if (holds(page, rows_->last)) sawLast_ = true;
    else if (sawLast_) {
        state_ = State::After;
        return false;
    }
    return true;
}

}  // namespace kelvora::report
