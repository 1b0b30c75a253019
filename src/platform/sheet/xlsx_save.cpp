// Workbook::save: writes the in-memory workbook through libxlsxwriter.
// Every libxlsxwriter handle lives inside this one call; workbook_close
// writes the file and frees everything, on failure too.
#include "platform/sheet/workbook.h"

#include "platform/db/work_progress.h"
#include "platform/files/file_descriptor.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/zip_member_patch.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kelvora::sheet {

namespace {

uint8_t borderType(const Border& b) {
    switch (b.lineStyle) {
    case LineStyle::None: return LXW_BORDER_NONE;
    case LineStyle::Double: return LXW_BORDER_DOUBLE;
    case LineStyle::Dash:
        return b.weight == BorderWeight::Medium || b.weight == BorderWeight::Thick ? LXW_BORDER_MEDIUM_DASHED
                                                                                    : LXW_BORDER_DASHED;
    case LineStyle::Dot: return b.weight == BorderWeight::Hairline ? LXW_BORDER_HAIR : LXW_BORDER_DOTTED;
    case LineStyle::Continuous:
        switch (b.weight) {
        case BorderWeight::Hairline: return LXW_BORDER_HAIR;
        case BorderWeight::Thin: return LXW_BORDER_THIN;
        case BorderWeight::Medium: return LXW_BORDER_MEDIUM;
        case BorderWeight::Thick: return LXW_BORDER_THICK;
        }
    }
    return LXW_BORDER_THIN;
}

// One lxw_format per distinct style, made the first time a style is used;
// the default style needs none.
class FormatCache {
public:
    FormatCache(lxw_workbook* wb, const StyleTable& styles)
        : wb_(wb), styles_(styles), formats_(styles.size(), nullptr) {}

    lxw_format* operator()(StyleId id) {
        if (id == kDefaultStyleId) return nullptr;
        lxw_format*& f = formats_.at(id);
        if (!f) f = make(styles_.style(id));
        return f;
    }

private:
    lxw_format* make(const CellStyle& s) {
        lxw_format* f = workbook_add_format(wb_);
        if (!f) throw SheetError("out of memory while saving the workbook");
        if (s.fontName != kDefaultFontName) format_set_font_name(f, s.fontName.c_str());
        if (s.fontSize != kDefaultFontSize) format_set_font_size(f, s.fontSize);
        if (s.bold) format_set_bold(f);
        switch (s.horizontalAlignment) {
        case HAlign::General: break;
        case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
        switch (s.verticalAlignment) {
        case VAlign::Bottom: break;
        case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        }
        if (s.wrapText) format_set_text_wrap(f);
        if (s.orientation != 0) format_set_rotation(f, static_cast<int16_t>(s.orientation));
        if (s.shrinkToFit) format_set_shrink(f);
        if (s.left.isDrawn()) format_set_left(f, borderType(s.left));
        if (s.top.isDrawn()) format_set_top(f, borderType(s.top));
        if (s.bottom.isDrawn()) format_set_bottom(f, borderType(s.bottom));
        if (s.right.isDrawn()) format_set_right(f, borderType(s.right));
        if (!s.numberFormat.empty()) format_set_num_format(f, s.numberFormat.c_str());
        return f;
    }

    lxw_workbook* wb_;
    const StyleTable& styles_;
    std::vector<lxw_format*> formats_;
};

// The workbook library counts a sheet's merged areas in 16 bits: past
// 65,535 it writes every area but states their number less a multiple of
// 65,536, and writes none of them when that leaves 0. The saved sheet part
// is corrected afterwards (correctMergeCounts); for a whole multiple of
// 65,536 the last area is kept back from the library and added there.
constexpr std::size_t kLibraryMergeCounter = 65536;

bool keepsBackLastMerge(std::size_t count)
{
    return count >= kLibraryMergeCounter && count % kLibraryMergeCounter == 0;
}

// The merged areas in the order they are written: by their last row.
std::vector<CellArea> mergesInWritingOrder(const Worksheet& sheet)
{
    std::vector<CellArea> merges = sheet.mergedAreas();
    std::stable_sort(merges.begin(), merges.end(),
                     [](const CellArea& a, const CellArea& b) { return a.lastRow < b.lastRow; });
    return merges;
}

// A merged area as the sheet part names it: "A1:H1".
std::string mergeReference(const CellArea& a)
{
    return columnLetters(a.firstColumn) + std::to_string(a.firstRow) + ":" + columnLetters(a.lastColumn) +
           std::to_string(a.lastRow);
}

lxw_row_t row0(int row) { return static_cast<lxw_row_t>(row - 1); }
lxw_col_t col0(int column) { return static_cast<lxw_col_t>(column - 1); }

// Keeps the first error of the writing calls; the rest still run so that
// the workbook is closed (and freed) in every case.
struct FirstError {
    lxw_error error = LXW_NO_ERROR;
    void operator()(lxw_error e) {
        if (error == LXW_NO_ERROR && e != LXW_NO_ERROR) error = e;
    }
};

void writeColumns(lxw_worksheet* ws, const Worksheet& sheet, FormatCache& format, FirstError& check) {
    // Column widths and formats as runs of equal neighbours; each column
    // lies in one run at most.
    auto widthOf = [&](int c) { return sheet.columnWidth(c); };
    auto styleOf = [&](int c) {
        auto it = sheet.columnStyles().find(c);
        return it == sheet.columnStyles().end() ? sheet.sheetStyleId() : it->second;
    };
    int c = 1;
    while (c <= kMaxColumns) {
        double w = widthOf(c);
        StyleId s = styleOf(c);
        int last = c;
        while (last < kMaxColumns && widthOf(last + 1) == w && styleOf(last + 1) == s) ++last;
        if (w != kDefaultColumnWidth || s != kDefaultStyleId)
            check(worksheet_set_column(ws, col0(c), col0(last), w, format(s)));
        c = last + 1;
    }
}

void writeCell(lxw_worksheet* ws, const CellStore& store, int row, const PackedCell& cell, FormatCache& format,
               FirstError& check)
{
    const lxw_row_t r = row0(row);
    const lxw_col_t c = col0(cell.column);
    lxw_format* f = format(cell.style);
    switch (cell.valueKind()) {
    case CellValue::Kind::Number: check(worksheet_write_number(ws, r, c, cell.number, f)); break;
    case CellValue::Kind::Text: {
        // The text prefix has no flag in this writer: a prefixed text is a
        // plain text cell. An empty text is a formatted blank.
        const std::string_view text = store.text(cell);
        if (text.empty()) check(worksheet_write_blank(ws, r, c, f));
        else check(worksheet_write_string(ws, r, c, text.data(), f));
        break;
    }
    case CellValue::Kind::Empty:
        if (f) check(worksheet_write_blank(ws, r, c, f));
        break;
    }
}

// The writer keeps one row in memory and writes it out when a later row
// begins (its constant-memory mode), so the rows go in order, each whole:
// its height and format, the merged areas that end on it, its cells. A
// merged area is given at its last row: its cells in the rows above are
// already written (every cell of a merged area is a stored cell), and its
// blanks in this row are overwritten by the row's own cells.
void writeRows(lxw_worksheet* ws, const Worksheet& sheet, FormatCache& format, FirstError& check) {
    if (sheet.defaultRowHeight() != kDefaultRowHeight)
        worksheet_set_default_row(ws, sheet.defaultRowHeight(), LXW_FALSE);
    std::map<int, std::pair<double, StyleId>> rows;
    for (const auto& [r, h] : sheet.rowHeights()) rows[r] = {h, kDefaultStyleId};
    for (const auto& [r, id] : sheet.rowStyles()) rows[r] = {sheet.rowHeight(r), id};
    std::vector<CellArea> merges = mergesInWritingOrder(sheet);

    const CellStore& store = sheet.cellStore();
    int lastRow = store.rowCount();
    if (!rows.empty()) lastRow = std::max(lastRow, rows.rbegin()->first);
    if (!merges.empty()) lastRow = std::max(lastRow, merges.back().lastRow);
    if (keepsBackLastMerge(merges.size())) merges.pop_back();
    auto nextRow = rows.begin();
    auto nextMerge = merges.begin();
    for (int r = 1; r <= lastRow; ++r) {
        // A long save is work under way too: it hears a stop (a logout).
        db::reportWorkProgress();
        db::throwIfWorkStopped();
        if (nextRow != rows.end() && nextRow->first == r) {
            check(worksheet_set_row(ws, row0(r), nextRow->second.first, format(nextRow->second.second)));
            ++nextRow;
        }
        for (; nextMerge != merges.end() && nextMerge->lastRow == r; ++nextMerge) {
            const CellArea& a = *nextMerge;
            check(worksheet_merge_range(ws, row0(a.firstRow), col0(a.firstColumn), row0(a.lastRow),
                                        col0(a.lastColumn), "", format(sheet.styleId(a.firstRow, a.firstColumn))));
        }
        for (const PackedCell& cell : store.row(r)) writeCell(ws, store, r, cell, format, check);
    }
}

void writeSheet(lxw_worksheet* ws, const Worksheet& sheet, FormatCache& format, FirstError& check) {
    // A formatted column run widens the sheet's recorded used area to its
    // last column (XFD for a whole-sheet format); the used area is that of
    // the cells, as the spreadsheet records it, so it is put back.
    lxw_row_t rowMin = ws->dim_rowmin, rowMax = ws->dim_rowmax;
    lxw_col_t colMin = ws->dim_colmin, colMax = ws->dim_colmax;
    writeColumns(ws, sheet, format, check);
    ws->dim_rowmin = rowMin;
    ws->dim_rowmax = rowMax;
    ws->dim_colmin = colMin;
    ws->dim_colmax = colMax;
    writeRows(ws, sheet, format, check);

    const PageSetup& p = sheet.pageSetup();
    if (p.orientation() == PageOrientation::Landscape) worksheet_set_landscape(ws);
    if (p.paperSize() != kPaperPrinterDefault) worksheet_set_paper(ws, static_cast<uint8_t>(p.paperSize()));
    worksheet_set_margins(ws, p.leftMargin() / 72.0, p.rightMargin() / 72.0, p.topMargin() / 72.0,
                          p.bottomMargin() / 72.0);
    // The header/footer call refuses a margin of 0, so the margins go to
    // the worksheet's fields directly.
    ws->margin_header = p.headerMargin() / 72.0;
    ws->margin_footer = p.footerMargin() / 72.0;
    if (p.centerHorizontally()) worksheet_center_horizontally(ws);
    if (p.centerVertically()) worksheet_center_vertically(ws);
    if (const auto& a = p.printArea())
        check(worksheet_print_area(ws, row0(a->firstRow), col0(a->firstColumn), row0(a->lastRow),
                                   col0(a->lastColumn)));
    if (const auto& t = p.printTitleRows()) check(worksheet_repeat_rows(ws, row0(t->firstRow), row0(t->lastRow)));
}

// The rows a sheet has written to the library's scratch file (it writes
// them there one by one, and packs that file into the workbook at the
// close).
void dropWrittenRows(lxw_worksheet* ws) {
    if (!ws->optimize_tmpfile) return;
    std::fflush(ws->optimize_tmpfile);
    if (::ftruncate(::fileno(ws->optimize_tmpfile), 0) == 0) std::rewind(ws->optimize_tmpfile);
}

}  // namespace

std::string Workbook::writeXlsx(const std::string& path, const std::string& tmpdir) const {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.empty() ? nullptr : const_cast<char*>(tmpdir.c_str());
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    if (!wb) return "out of memory";

    FirstError check;
    std::string failure;
    std::exception_ptr thrown;
    std::vector<lxw_worksheet*> added;
    try {
        FormatCache format(wb, *styles_);
        for (const auto& sheet : sheets_) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->name().c_str());
            if (!ws) {
                failure = "the worksheet \"" + sheet->name() + "\" could not be added";
                break;
            }
            added.push_back(ws);
            writeSheet(ws, *sheet, format, check);
        }
        if (lxw_worksheet* active = workbook_get_worksheet_by_name(wb, sheets_[active_]->name().c_str()))
            worksheet_activate(active);
    } catch (const SheetError& e) {
        failure = e.description();
    } catch (...) {
        // A stopped save (db::WorkStopped) or no memory: thrown once the
        // library's handles are freed.
        thrown = std::current_exception();
        // The file is abandoned: the rows written so far are dropped, so
        // that the close does not compress them (seconds for a large sheet).
        for (lxw_worksheet* ws : added) dropWrittenRows(ws);
    }
    lxw_error closed = workbook_close(wb);  // frees wb whatever happens
    if (thrown) std::rethrow_exception(thrown);
    if (!failure.empty()) return failure;
    if (check.error != LXW_NO_ERROR) return lxw_strerror(check.error);
    if (closed != LXW_NO_ERROR) return lxw_strerror(closed);
    return {};
}

bool Workbook::needsMergeCountCorrection() const {
    for (const auto& sheet : sheets_)
        if (sheet->mergedAreas().size() >= kLibraryMergeCounter) return true;
    return false;
}

void Workbook::correctMergeCounts(int fd) const {
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        const std::vector<CellArea> merges = mergesInWritingOrder(*sheets_[i]);
        if (merges.size() < kLibraryMergeCounter) continue;
        const bool keptBack = keepsBackLastMerge(merges.size());
        const std::size_t stated = (merges.size() - (keptBack ? 1 : 0)) % kLibraryMergeCounter;
        std::string replacement = "<mergeCells count=\"" + std::to_string(merges.size()) + "\">";
        if (keptBack) replacement += "<mergeCell ref=\"" + mergeReference(merges.back()) + "\"/>";
        if (!replaceInZipMember(fd, "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                                "<mergeCells count=\"" + std::to_string(stated) + "\">", replacement))
            throw SheetError("the saved worksheet \"" + sheets_[i]->name() + "\" does not list its merged areas");
    }
}

void Workbook::save(const std::string& path) const {
    if (path.empty()) throw SheetError("no path was given for the workbook");
    std::string failure = writeXlsx(path, {});
    if (!failure.empty()) throw SheetError("could not write the workbook \"" + path + "\": " + failure);
    if (!needsMergeCountCorrection()) return;
    const files::FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.isOpen()) throw SheetError("could not open the saved workbook \"" + path + "\" again");
    try {
        correctMergeCounts(file.get());
    } catch (const std::system_error& e) {
        throw SheetError("could not write the workbook \"" + path + "\": " + e.what());
    }
}

}  // namespace kelvora::sheet
