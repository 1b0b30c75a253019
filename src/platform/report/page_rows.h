#pragma once
// The same pages on another layout of a run: pages chosen on one layout
// (the preview's) stand for the rows they hold, and on a layout for another
// paper those rows lie on other pages.
#include "platform/report/page_model.h"

#include <optional>

namespace kelvora::report {

struct PageSpan {
    int firstIndex = 0;   // from 0
    int lastIndex = 0;
};

// The first row of the first of pages [firstIndex, lastIndex] of `shown`
// that holds a row, and the last row of the last such page; none when those
// pages hold no row.
struct RowSpan {
    PageRow first;
    PageRow last;
};
std::optional<RowSpan> rowsOfPages(const PageModel& shown, int firstIndex, int lastIndex);

// The pages of `laidOut` from the first one holding `rows.first` to the
// last one holding `rows.last`; none when either is on no page.
std::optional<PageSpan> pagesHolding(const PageModel& laidOut, const RowSpan& rows);

// Which pages of a run keep their items, page by page as the run finishes
// them: all of them, or only those from the first one holding `rows.first`
// to the last one holding `rows.last` (the others keep their rows only), so
// a layout for printing a few pages on another paper holds only those.
class PageKeeper {
public:
    PageKeeper() = default;
    explicit PageKeeper(RowSpan rows) : rows_(std::move(rows)) {}
    bool keep(const Page& page);

private:
    enum class State { Before, Inside, After };
    std::optional<RowSpan> rows_;
    State state_ = State::Before;
    bool sawLast_ = false;
};

}  // namespace kelvora::report
