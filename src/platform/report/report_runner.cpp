/*
 * Lays a report's sections out either as pages of a PageModel (runPaged) or as one tall Block that
 * a parent places inside a subreport control (runBlock). run walks the rows once, placing the
 * report header, then for each row the group headers that open there, the detail and the group
 * footers that close there, and finally the report footer. Each section instance is formatted by
 * formatInstance (move to the row, bind values, Report::format, layout) and then placed by
 * placeFlow or placeColumn. Both work on the shared PageSpace cursor, and when a page fills they
 * call breakPage, which finishes the page (footer, keeper) and starts the next (page header,
 * repeated group headers). Summaries are accumulated per row and reset when their group opens.
 */
#include "platform/report/report_runner.h"

#include "platform/db/db_error.h"
#include "platform/report/group_breaks.h"
#include "platform/report/report.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace kelvora::report {

namespace {

// A clip edge no item reaches; half of INT_MAX so that offsets added to it stay within int.
constexpr int kNoClip = INT_MAX / 2;
// Twips per unit of a control's line weight: weight 2 draws 30 twips wide.
constexpr int kTwipsPerLineWeight = 15;

bool breaksBefore(const Section& s) { return s.newPage() == NewPage::Before || s.newPage() == NewPage::BeforeAndAfter; }
bool breaksAfter(const Section& s) { return s.newPage() == NewPage::After || s.newPage() == NewPage::BeforeAndAfter; }

// Width and height are clamped at 0, so rectangles that do not meet give an empty result; e.g. a
// {0,0,100,100} rect cut at right 50 keeps width 50.
TwipRect intersect(const TwipRect& a, int left, int top, int right, int bottom)
{
    const int l = std::max(a.left, left);
    const int t = std::max(a.top, top);
    const int r = std::min(a.right(), right);
    const int b = std::min(a.bottom(), bottom);
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

// Clips a text to a rectangle; false when nothing of it is left.
bool clipText(TextItem& t, int left, int top, int right, int bottom)
{
    // A text is cut by the region only: its own box cuts it vertically (the
    // painter keeps the wrapped lines that fit), never its width (the
    // painter keeps it inside its box).
    const TwipRect clip = t.clip();
    const TwipRect visible = clip.isEmpty()
        ? TwipRect{INT_MIN / 4, t.box.top, INT_MAX / 2, t.box.height}
        : clip;
    // Already wholly inside the region: left as it is, with no clip set.
    const TwipRect& shown = clip.isEmpty() ? t.box : clip;
    if (shown.left >= left && shown.top >= top && shown.right() <= right && shown.bottom() <= bottom)
        return true;
    const TwipRect cut = intersect(visible, left, top, right, bottom);
    if (cut.isEmpty()) return false;
    t.setClip(cut);
    return true;
}

// Liang-Barsky clipping of a line to a rectangle; false when it lies outside.
bool clipLine(LineItem& l, int left, int top, int right, int bottom)
{
    // p and q hold, for the left, right, top and bottom edges, the direction and the distance to
    // that edge; t0 and t1 narrow the part of the segment that is inside.
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(l.x1 - left), double(right - l.x1), double(l.y1 - top), double(bottom - l.y1)};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: entirely outside it when q is negative, otherwise the edge does
        // not cut it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // Example: x from -100 to 100 against left 0 gives p -200, q -100, so t 0.5 and the line
        // starts at x 0.
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Neither end was cut, so the coordinates stay exact and are not rounded.
    if (t0 == 0 && t1 == 1) return true;
    // The start is kept because x1 and y1 are overwritten before the end is worked out from them.
    const int x1 = l.x1, y1 = l.y1;
    l.x1 = x1 + int(std::lround(t0 * dx));
    l.y1 = y1 + int(std::lround(t0 * dy));
    l.x2 = x1 + int(std::lround(t1 * dx));
    l.y2 = y1 + int(std::lround(t1 * dy));
    return true;
}

void offset(TextItem& t, int dx, int dy) { t.move(dx, dy); }

void offset(LineItem& l, int dx, int dy)
{
    l.x1 += dx;
    l.x2 += dx;
    l.y1 += dy;
    l.y2 += dy;
}

// Only the corner moves; the width and height stay.
void offset(BoxItem& b, int dx, int dy)
{
    b.rect.left += dx;
    b.rect.top += dy;
}

// Moves the items of a block by (dx, dy) and keeps those inside the clip.
template <class Sink>
void transfer(Block& from, Sink& texts, std::vector<LineItem>& lines, std::vector<BoxItem>& boxes, int dx, int dy,
              int clipLeft, int clipTop, int clipRight, int clipBottom)
{
    // Items are moved out of `from`, which is left holding moved-from items.
    for (auto& t : from.texts) {
        offset(t, dx, dy);
        if (clipText(t, clipLeft, clipTop, clipRight, clipBottom)) texts.push_back(std::move(t));
    }
    for (auto& l : from.lines) {
        offset(l, dx, dy);
        if (clipLine(l, clipLeft, clipTop, clipRight, clipBottom)) lines.push_back(std::move(l));
    }
    for (auto& b : from.boxes) {
        offset(b, dx, dy);
        const TwipRect cut = intersect(b.rect, clipLeft, clipTop, clipRight, clipBottom);
        // An empty box, such as a zero-height rule, has an empty cut but is kept while its top is
        // above the clip bottom, with its rectangle unchanged.
        if (!cut.isEmpty() || (b.rect.isEmpty() && b.rect.top < clipBottom)) {
            if (!cut.isEmpty()) b.rect = cut;
            boxes.push_back(std::move(b));
        }
    }
}

// Splits a block at height `at`: items that begin above it stay, the
// others move to the returned rest, shifted up.
Block splitBlock(Block& block, int at)
{
    Block rest;
    auto moveBelow = [&](auto& items, auto& restItems, auto top) {
        auto keep = items.begin();
        for (auto it = items.begin(); it != items.end(); ++it) {
            // An item straddling `at` stays in this block; append clips it at the page bottom.
            // Example: at 1000 and a text at top 1200 goes to the rest at top 200.
            if (top(*it) >= at) {
                restItems.push_back(std::move(*it));
                offset(restItems.back(), 0, -at);
            } else {
                // Compacts the kept items in place, keeping their order.
                if (keep != it) *keep = std::move(*it);
                ++keep;
            }
        }
        items.erase(keep, items.end());
    };
    moveBelow(block.texts, rest.texts, [](const TextItem& t) { return t.box.top; });
    moveBelow(block.lines, rest.lines, [](const LineItem& l) { return std::min(l.y1, l.y2); });
    moveBelow(block.boxes, rest.boxes, [](const BoxItem& b) { return b.rect.top; });
    // A break exactly at `at` is dropped from both halves: the rest takes only those below it, the
    // block drops those at or below it.
    rest.height = block.height - at;
    for (int b : block.breaks)
        if (b > at) rest.breaks.push_back(b - at);
    block.height = at;
    block.breaks.erase(std::remove_if(block.breaks.begin(), block.breaks.end(), [&](int b) { return b >= at; }),
                       block.breaks.end());
    return rest;
}

// Takes either side order of `portrait` and gives the sides for the orientation.
TwipSize oriented(TwipSize portrait, Orientation orientation)
{
    const int shortSide = std::min(portrait.width, portrait.height);
    const int longSide = std::max(portrait.width, portrait.height);
    return orientation == Orientation::Landscape ? TwipSize{longSide, shortSide} : TwipSize{shortSide, longSide};
}

}  // namespace

ReportRunner::ReportRunner(Report& report, bool paged) : r_(report), paged_(paged) {}

// The runner's tables come from the model, so every item and every subreport's items refer to the
// one set of tables, which is finished after the run.
PageModel ReportRunner::runPaged(Report& report, TwipSize portraitPaper, std::optional<Orientation> orientation,
                                 std::function<void(int)> pageStarted)
{
    ReportRunner runner(report, true);
    runner.tables_ = runner.model_.tables();
    runner.paper_ = portraitPaper;
    runner.orientation_ = orientation;
    runner.pageStarted_ = std::move(pageStarted);
    // A page keeper is made only when the report limits the rows to keep; finishPage asks it about
    // each page.
    if (report.keepRows_) runner.keeper_ = PageKeeper(*report.keepRows_);
    runner.run();
    runner.tables_->finish();
    return std::move(runner.model_);
}

// Uses the parent's tables, and sets the report's page number so that its format code sees the
// page the subreport prints on.
Block ReportRunner::runBlock(Report& report, int width, int pageNumber, const std::shared_ptr<ItemTables>& tables)
{
    ReportRunner runner(report, false);
    runner.tables_ = tables;
    runner.width_ = width;
    runner.blockPageNumber_ = pageNumber;
    report.currentPageNumber_ = pageNumber;
    runner.run();
    return std::move(runner.block_);
}

int ReportRunner::pageNumber() const
{
    // In pages, the page being filled is the last one in the model; at least 1.
    return paged_ ? std::max(1, model_.pageCount()) : blockPageNumber_;
}

void ReportRunner::run()
{
    r_.initialize();
    r_.reportStart();

    hasRows_ = r_.rows_.has_value();
    // Without rows the body runs once, as one row.
    rowCount_ = hasRows_ ? r_.rows_->recordCount() : 1;
    for (auto& h : r_.groupHeaders_) headers_.push_back(h.get());
    for (auto& f : r_.groupFooters_) footers_.push_back(f.get());
    collectSummaries();

    if (paged_) {
        const PageSettings& ps = r_.pageSettings();
        // A4 layouts use A4 whatever paper is given; an orientation passed in overrides the one in
        // the page settings.
        paper_ = oriented(ps.paper == Paper::A4 ? kA4Portrait : paper_, orientation_.value_or(ps.orientation));
        // Only a layout on the printer's paper can be laid out again for another paper.
        model_.setPaperIsFixed(ps.paper != Paper::Printer);
        left_ = ps.margins.left;
        // Example: paper 12000 twips wide with 1000-twip margins gives a body 10000 wide unless
        // printWidth sets it.
        width_ = r_.printWidth() > 0 ? r_.printWidth() : paper_.width - ps.margins.left - ps.margins.right;
        // With no rows the page header is formatted with row -1, so it binds no row.
        startPage(0, rowCount_ > 0 ? 0 : -1);
    } else {
        if (r_.printWidth() > 0) width_ = r_.printWidth();
        // A block is never cut: its space runs from 0 to kNoClip.
        space_ = PageSpace(0, kNoClip);
    }

    // With no rows no body section prints, not even the report header and footer.
    if (rowCount_ > 0) {
        const int groups = static_cast<int>(headers_.size());
        placeBody(r_.reportHeader(), {}, 0, 0, false);
        for (int row = 0; row < rowCount_; ++row) {
            const std::vector<int> fields = groupFieldIndexes();
            // The first group level whose value starts at this row; with three groups and no rows,
            // row 0 opens all three and later rows open none.
            const int opening = hasRows_ ? firstStartingLevel(*r_.rows_, row, fields) : (row == 0 ? 0 : groups);
            // Summaries of the opening level and deeper restart here; report-wide ones (level -1)
            // are never reset.
            if (opening < groups) resetSummaries(opening);
            for (int g = opening; g < groups; ++g) {
                FormatInfo info;
                info.startsGroup = true;
                placeBody(*headers_[static_cast<std::size_t>(g)], info, g, row, false);
            }
            // Accumulated before the detail is formatted, so a summary in the detail shows the
            // total including this row.
            accumulate(row);
            placeBody(r_.detail(), {}, groups, row, true);
            // Footers close from the innermost level out; without rows every footer prints after
            // the single row.
            const int closing = hasRows_ ? firstEndingLevel(*r_.rows_, row, groupFieldIndexes()) : 0;
            for (int g = groups - 1; g >= closing; --g)
                placeBody(*footers_[static_cast<std::size_t>(g)], {}, g + 1, row, false);
        }
        // The report footer binds the last row.
        placeBody(r_.reportFooter(), {}, 0, rowCount_ - 1, false);
    }
    if (paged_) finishPage();
    r_.reportEnd();
}

std::vector<int> ReportRunner::groupFieldIndexes() const
{
    std::vector<int> indexes;
    for (const Section* h : headers_) {
        // One entry per group header, in header order: -1 when the header names no field or there
        // are no rows.
        if (h->groupField().isEmpty() || !hasRows_) {
            indexes.push_back(-1);
            continue;
        }
        const int index = r_.rows_->fieldIndex(h->groupField().toStdString());
        if (index < 0)
            throw db::DbError("report " + r_.name().toStdString() + ": the group field "
                              + h->groupField().toStdString() + " of " + h->name().toStdString()
                              + " is not a field of its data");
        indexes.push_back(index);
    }
    return indexes;
}

void ReportRunner::collectSummaries()
{
    auto scan = [&](Section& s) {
        for (const auto& c : s.controls()) {
            if (c->kind() != ControlKind::TextBox) continue;
            auto& box = static_cast<TextBox&>(*c);
            // A box bound to a code prints it whole, decided once per run.
            box.setPrintsWhole(r_.isWholeTextField(box.dataField()));
            if (box.summaryFunction() == SummaryFunction::None) continue;
            Summary sum{&box, -1, -1};
            if (!box.summaryGroup().isEmpty()) {
                // A later header of the same name wins; a summary naming no group keeps level -1
                // and totals the whole report.
                for (std::size_t g = 0; g < headers_.size(); ++g)
                    if (headers_[g]->name() == box.summaryGroup()) sum.level = static_cast<int>(g);
                if (sum.level < 0)
                    throw std::logic_error("report " + r_.name().toStdString() + ": summary "
                                           + box.name().toStdString() + " names no group header "
                                           + box.summaryGroup().toStdString());
            }
            if (hasRows_) {
                sum.field = r_.rows_->fieldIndex(box.dataField().toStdString());
                if (sum.field < 0)
                    throw db::DbError("report " + r_.name().toStdString() + ": the field "
                                      + box.dataField().toStdString() + " of summary " + box.name().toStdString()
                                      + " is not a field of its data");
            }
            // Indexed by the box, so bind finds its total.
            summaryOf_[&box] = summaries_.size();
            summaries_.push_back(sum);
        }
    };
    for (Section* s : {&r_.reportHeader(), &r_.pageHeader(), &r_.detail(), &r_.pageFooter(), &r_.reportFooter()})
        scan(*s);
    for (Section* s : headers_) scan(*s);
    for (Section* s : footers_) scan(*s);
}

void ReportRunner::resetSummaries(int fromLevel)
{
    for (auto& s : summaries_)
        if (s.level >= fromLevel) {
            s.sum = 0;
            s.count = 0;
        }
}

void ReportRunner::accumulate(int row)
{
    if (!hasRows_) return;
    for (auto& s : summaries_) {
        const db::Value& v = r_.rows_->at(row, s.field);
        // Null values are skipped, so Count counts only the rows with a value.
        if (v.isNull()) continue;
        s.sum += v.toNumber();
        ++s.count;
    }
}

void ReportRunner::setRow(int row)
{
    if (hasRows_ && row >= 0 && row < rowCount_) r_.rows_->moveTo(row);
}

void ReportRunner::bind(Section& section, int row)
{
    for (const auto& c : section.controls()) {
        if (c->kind() != ControlKind::TextBox) continue;
        auto& box = static_cast<TextBox&>(*c);
        // Sum shows the total; any other summary function shows the count.
        if (box.summaryFunction() != SummaryFunction::None) {
            const Summary& s = summaries_[summaryOf_.at(&box)];
            box.setValue(box.summaryFunction() == SummaryFunction::Sum ? db::Value(s.sum)
                                                                       : db::Value(static_cast<double>(s.count)));
        } else if (!box.dataField().isEmpty() && hasRows_ && row >= 0 && row < rowCount_) {
            box.setValue(r_.rows_->field(box.dataField().toStdString()));
        }
    }
}

std::optional<Block> ReportRunner::formatInstance(Section& section, FormatInfo info, int row)
{
    // The order matters: values are bound to the row before the format code runs, which may hide
    // the section; a hidden section gives no block.
    setRow(row);
    bind(section, row);
    info.pageNumber = pageNumber();
    r_.currentPageNumber_ = info.pageNumber;
    info.row = hasRows_ && row >= 0 && row < rowCount_ ? row : -1;
    r_.format(section, info);
    if (!section.isVisible()) return std::nullopt;
    return layout(section);
}

Block ReportRunner::layout(Section& section)
{
    Block block;
    const int height = section.height();
    const FontSpec& base = r_.defaultFont();

    // Subreports first: their content decides how far they grow and how far
    // the controls below them move down.
    struct Grown {
        const Control* control;
        Block content;
        int bottom;
        int growth;
    };
    std::vector<Grown> grown;
    for (const auto& c : section.controls()) {
        // Subreports that lie below the section's height, or are invisible, are not run.
        if (c->kind() != ControlKind::SubReport || !c->isVisible() || c->rect().top >= height) continue;
        auto& sub = static_cast<SubReport&>(*c);
        std::unique_ptr<Report> child = sub.takeReport();
        if (!child) continue;
        const TwipRect rect = sub.rect();
        Block content = runBlock(*child, rect.width, pageNumber(), tables_);
        // Example: a subreport rect 1000 high whose content is 1600 grows by 600.
        const int growth = std::max(0, content.height - rect.height);
        grown.push_back({c.get(), std::move(content), rect.bottom(), growth});
    }
    // A control at or below a grown subreport's bottom moves down by the largest growth above it,
    // not the sum of them.
    auto shiftOf = [&](const Control& c) {
        int shift = 0;
        for (const auto& g : grown)
            if (g.control != &c && c.rect().top >= g.bottom) shift = std::max(shift, g.growth);
        return shift;
    };
    int maxGrowth = 0;
    for (const auto& g : grown) maxGrowth = std::max(maxGrowth, g.growth);
    block.height = height + maxGrowth;

    // The room each text keeps at its sides for its neighbours, from the
    // boxes that print in this instance where they print.
    std::vector<SideBox>& sides = sideBoxes_;
    sides.clear();
    for (const auto& c : section.controls()) {
        // Lines are not side boxes; the flag marks boxes other than subreports.
        if (!c->isVisible() || c->kind() == ControlKind::Line || c->rect().top >= height) continue;
        TwipRect rect = c->rect();
        rect.top += shiftOf(*c);
        sides.push_back({rect, c->kind() != ControlKind::SubReport});
    }
    const bool inColumns = section.kind() == SectionKind::Detail && section.columnCount() > 1;
    // In a multi-column detail the column width is the period; 0 otherwise.
    const std::vector<SideRoom>& rooms = sideRoomsOf(section, sides, inColumns ? double(width_) / section.columnCount() : 0);
    std::size_t side = 0;

    for (const auto& c : section.controls()) {
        if (!c->isVisible()) continue;
        TwipRect rect = c->rect();
        if (rect.top >= height) continue;   // lies below the section's height
        const int shift = shiftOf(*c);
        rect.top += shift;
        // The rooms follow the order of `sides`: the same controls are skipped here, and a line
        // takes no room and does not advance `side`.
        const SideRoom room = c->kind() == ControlKind::Line ? SideRoom{} : rooms[side++];
        switch (c->kind()) {
        case ControlKind::Label:
        case ControlKind::TextBox: {
            const auto& tc = static_cast<const TextControl&>(*c);
            // A label's caption is one line: it never wraps onto a second.
            TextStyle style{tc.font(), tc.color(), tc.align(), tc.wordWrap() && c->kind() != ControlKind::Label};
            style.whole = c->kind() == ControlKind::TextBox && static_cast<const TextBox&>(*c).printsWhole();
            style.roomLeft = room.left;
            style.roomRight = room.right;
            if (style.font.family.isEmpty()) style.font.family = base.family;
            // A font with no size takes the report's default size, else 10 points.
            if (style.font.pointSize <= 0) style.font.pointSize = base.pointSize > 0 ? base.pointSize : 10;
            const std::uint32_t text = c->kind() == ControlKind::Label
                ? tables_->addText(static_cast<const Label&>(*c).caption())
                : tables_->addText(static_cast<const TextBox&>(*c).text());
            if (tc.hasBorder()) block.boxes.push_back({c->name(), rect, kTwipsPerLineWeight, tc.color()});
            block.texts.emplace_back(*tables_, tables_->addName(c->name()), text, tables_->addStyle(style), rect);
            break;
        }
        case ControlKind::Line: {
            const auto& line = static_cast<const Line&>(*c);
            LineItem l{c->name(), line.x1(), line.y1() + shift, line.x2(), line.y2() + shift,
                       std::max(1, line.weight()) * kTwipsPerLineWeight, line.style(), line.color()};
            block.lines.push_back(std::move(l));
            break;
        }
        case ControlKind::SubReport: {
            for (auto& g : grown) {
                if (g.control != c.get()) continue;
                // The subreport's breaks are carried up, so the parent can split a page between
                // its rows.
                for (int b : g.content.breaks) block.breaks.push_back(rect.top + b);
                // Clipped to the subreport's width only; vertically unbounded.
                transfer(g.content, block.texts, block.lines, block.boxes, rect.left, rect.top, rect.left, INT_MIN / 2,
                         rect.right(), kNoClip);
            }
            break;
        }
        }
    }
    // Sorted, so placeFlow's scan ends on the largest break that fits.
    std::sort(block.breaks.begin(), block.breaks.end());
    return block;
}

const std::vector<SideRoom>& ReportRunner::sideRoomsOf(const Section& section, std::vector<SideBox>& boxes,
                                                      double period)
{
    // Most instances of a section print the same boxes as the one before.
    SideRooms& kept = sideRooms_[&section];
    // Recomputed only when the boxes or the period differ; the boxes are swapped into the cache,
    // so the caller's vector gets the old ones.
    if (kept.boxes != boxes || kept.period != period) {
        kept.rooms = sideRooms(boxes, period);
        kept.boxes.swap(boxes);
        kept.period = period;
    }
    return kept.rooms;
}

void ReportRunner::append(Block& block, int x, int y, int clipBottom)
{
    if (!paged_) {
        // In a block each section after the first adds a break at its top, so the subreport can be
        // split between sections.
        if (y > 0 && block.height > 0) block_.breaks.push_back(y);
        for (int b : block.breaks) block_.breaks.push_back(y + b);
        transfer(block, block_.texts, block_.lines, block_.boxes, x, y, INT_MIN / 2, INT_MIN / 2, kNoClip, kNoClip);
        block_.height = std::max(block_.height, y + block.height);
        return;
    }
    Page& page = model_.mutablePages().back();
    // On a page only the bottom is clipped, at the space's bottom given by the caller.
    transfer(block, page.texts, page.lines, page.boxes, x, y, INT_MIN / 2, INT_MIN / 2, kNoClip, clipBottom);
}

void ReportRunner::placeBody(Section& section, FormatInfo info, int levels, int row, bool detail)
{
    // A break asked for by this section (before) or by the one printed last
    // (after). It is taken before the format when the section is about to
    // print, so the new page's headers are formatted first; a break after
    // the last printed section is never taken.
    bool wantsBreak = paged_ && (pendingBreak_ || breaksBefore(section));
    // A section that will not print takes no break before formatting, and a break on an empty body
    // is not taken, so no blank page starts.
    if (wantsBreak && section.isVisible() && section.height() > 0) {
        if (space_.holdsContent()) breakPage(levels, row);
        wantsBreak = false;
        pendingBreak_ = false;
    }
    std::optional<Block> block = formatInstance(section, info, row);
    if (block && block->height > 0) {
        // The format made a hidden or zero-height section print, so the break wanted is taken now.
        if (wantsBreak) {
            if (space_.holdsContent()) breakPage(levels, row);
            pendingBreak_ = false;
        }
        // Page rows are recorded for details (with no section name), group footers and the report
        // footer.
        if (paged_ && (detail || section.kind() == SectionKind::GroupFooter || section.kind() == SectionKind::ReportFooter))
            placing_ = PageRow{detail ? QString() : section.name(), rowKey(row)};
        const int columns = detail ? section.columnCount() : 1;
        if (columns > 1) {
            placeColumn(std::move(*block), columns, levels, row);
        } else {
            column_ = 0;
            placeFlow(std::move(*block), levels, row, true);
        }
        placing_.reset();
        // Taken before the next section that prints; never after the last.
        if (paged_ && breaksAfter(section)) pendingBreak_ = true;
    }
    // The page footer binds this row.
    lastRow_ = row;
}

void ReportRunner::notePlaced()
{
    if (!paged_ || !placing_) return;
    std::vector<PageRow>& rows = model_.mutablePages().back().rows;
    // Consecutive placements of the same row are recorded once.
    if (rows.empty() || rows.back() != *placing_) rows.push_back(*placing_);
}

std::string ReportRunner::rowKey(int row) const
{
    // Falls back to the row number when the report has no key or a key field is missing.
    if (!hasRows_ || r_.rowKey().empty()) return std::to_string(row);
    std::string key;
    for (const std::string& field : r_.rowKey()) {
        const int index = r_.rows_->fieldIndex(field);
        if (index < 0) return std::to_string(row);
        db::appendKeyPart(key, r_.rows_->at(row, index));
    }
    return key;
}

void ReportRunner::placeFlow(Block block, int levels, int row, bool content)
{
    for (;;) {
        switch (space_.fit(block.height)) {
        case PageSpace::Fit::Here:
            if (content) notePlaced();
            append(block, left_, space_.cursor(), space_.bottom());
            space_.place(block.height, content);
            return;
        case PageSpace::Fit::NextPage:
            breakPage(levels, row);
            continue;
        case PageSpace::Fit::Forced: {
            // Taller than the free body of an empty page: split between
            // subreport rows where one fits, else clip at the page bottom.
            int at = 0;
            for (int b : block.breaks)
                if (b > 0 && b <= space_.remaining()) at = b;
            if (content) notePlaced();
            if (at == 0) {
                append(block, left_, space_.cursor(), space_.bottom());
                // No break fits: the block is clipped at the page bottom and the rest of it is
                // lost.
                space_.place(std::min(block.height, space_.remaining()), content);
                return;
            }
            Block rest = splitBlock(block, at);
            append(block, left_, space_.cursor(), space_.bottom());
            space_.place(at, content);
            // The rest continues on the next page through the loop, and may split again.
            breakPage(levels, row);
            block = std::move(rest);
            continue;
        }
        }
    }
}

void ReportRunner::placeColumn(Block block, int columns, int levels, int row)
{
    const double columnWidth = double(width_) / columns;
    if (column_ > 0 && paged_ && rowTop_ + block.height > space_.bottom()) {
        breakPage(levels, row);   // this cell does not fit beside the others: a new row on a new page
    }
    // startPage resets column_, so after a break the cell starts a new row.
    if (column_ == 0) {
        if (paged_ && space_.fit(block.height) == PageSpace::Fit::NextPage) breakPage(levels, row);
        rowTop_ = space_.cursor();
        rowBottom_ = rowTop_ + block.height;
        notePlaced();
        append(block, left_, rowTop_, space_.bottom());
        // The cursor advances only by the first cell; later cells push it down with moveTo.
        space_.place(std::min(block.height, std::max(0, space_.remaining())), true);
    } else {
        // Example: width 9000 in three columns puts column 2 at left + 6000.
        const int x = left_ + int(std::lround(column_ * columnWidth));
        const int h = block.height;
        if (!paged_) {
            // Cells beside the first one of a row: not a place to split.
            for (int b : block.breaks) block_.breaks.push_back(rowTop_ + b);
            block.breaks.clear();
            transfer(block, block_.texts, block_.lines, block_.boxes, x, rowTop_, INT_MIN / 2, INT_MIN / 2, kNoClip,
                     kNoClip);
            block_.height = std::max(block_.height, rowTop_ + h);
        } else {
            notePlaced();
            append(block, x, rowTop_, space_.bottom());
        }
        rowBottom_ = std::max(rowBottom_, rowTop_ + h);
        // The cursor goes to the tallest cell's bottom, never past the page bottom, never
        // backwards.
        space_.moveTo(std::max(space_.cursor(), std::min(rowBottom_, space_.bottom())));
    }
    column_ = (column_ + 1) % columns;
}

void ReportRunner::startPage(int levels, int row)
{
    Page page;
    // Pages are numbered from 1 in the order they are started.
    page.pageNumber = model_.pageCount() + 1;
    page.paper = paper_;
    if (!model_.isEmpty()) {
        // Pages of a report hold about as many items as the one before.
        const Page& last = model_.pages().back();
        page.texts.reserve(last.texts.size());
        page.lines.reserve(last.lines.size());
        page.boxes.reserve(last.boxes.size());
    }
    model_.mutablePages().push_back(std::move(page));
    if (pageStarted_) pageStarted_(model_.pageCount());
    r_.currentPageNumber_ = model_.pageCount();
    column_ = 0;

    const Margins& m = r_.pageSettings().margins;
    int y = m.top;
    if (std::optional<Block> header = formatInstance(r_.pageHeader(), {}, row)) {
        const int h = header->height;
        // The page header starts at the top margin and is not clipped.
        append(*header, left_, y, kNoClip);
        y += h;
    }
    const int footer = r_.pageFooter().isVisible() ? r_.pageFooter().height() : 0;
    // Example: paper 16000 high, bottom margin 1000 and footer 800 leave the body ending at 14200.
    space_ = PageSpace(y, paper_.height - m.bottom - footer);

    // Only headers of groups already open at this row, and only those that repeat, are placed, as
    // non-content so the page still counts as empty.
    for (int g = 0; g < levels && g < static_cast<int>(headers_.size()); ++g) {
        Section& h = *headers_[static_cast<std::size_t>(g)];
        if (!h.repeatsOnEveryPage()) continue;
        FormatInfo info;
        info.repeatedAtPageTop = true;
        std::optional<Block> block = formatInstance(h, info, row);
        if (block && block->height > 0) placeFlow(std::move(*block), g, row, false);
    }
}

void ReportRunner::finishPage()
{
    const Margins& m = r_.pageSettings().margins;
    // Placed against the bottom margin, bound to the last row placed.
    if (std::optional<Block> footer = formatInstance(r_.pageFooter(), {}, lastRow_)) {
        const int h = footer->height;
        append(*footer, left_, paper_.height - m.bottom - h, kNoClip);
    }
    Page& page = model_.mutablePages().back();
    // A page the keeper rejects stays in the model, keeping its number and rows, but its items are
    // freed.
    if (!keeper_.keep(page)) {
        std::vector<TextItem>().swap(page.texts);
        std::vector<LineItem>().swap(page.lines);
        std::vector<BoxItem>().swap(page.boxes);
    }
    page.texts.shrink_to_fit();
    page.lines.shrink_to_fit();
    page.boxes.shrink_to_fit();
}

void ReportRunner::breakPage(int levels, int row)
{
    // The footer and keeper run on the old page before the new page's header is formatted.
    finishPage();
    startPage(levels, row);
}

}  // namespace kelvora::report
