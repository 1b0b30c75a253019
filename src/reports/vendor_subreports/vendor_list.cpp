/*
 * Reads the vendor payable rows of work orders and prints one work order's rows as cells across a
 * multi-column subreport. VendorListQuery normalizes the given work-order numbers with db::keyOf,
 * sorts and deduplicates them, and reads their rows in blocks of 500 through one IN-list
 * statement. It keeps each row's three printed fields as compact cells, with every text stored
 * once. rows() rebuilds a work order's recordset from its cell range, or runs the single-order
 * statement when the number was not read ahead. VendorList formats each amount and colors it by
 * whether PDATE marks it confirmed.
 */
#include "reports/vendor_subreports/vendor_list.h"

#include "query/payable_confirmation.h"
#include "query/work_order_vendors.h"
#include "reports/frame/layout_style.h"
#include "startup/shared_values.h"
#include "startup/format_amount.h"

#include <algorithm>

namespace kelvora::reports {

query::SqlText vendorListSelection(const db::Value& po)
{
    return query::SqlText{query::kWorkOrderVendorsStatement, {po}};
}

namespace {

// Work orders read in one statement.
constexpr std::size_t kBlockSize = 500;

// The fields the vendor list prints, as read ahead.
const char* const kPrinted[] = {"SVENDER", "SUM", "PDATE"};
// Must match kPrinted's length; cell indexing in the constructor and in rows() multiplies by it.
constexpr std::size_t kPrintedCount = 3;

// The selection of a block of work orders: that of one work order, the
// number compared with each of them. The order by number then vendor code
// keeps each work order's rows together, in their own order.
std::string blockSelection()
{
    // Builds kBlockSize comma-separated placeholders; with a size of 3 the list would be "?, ?,
    // ?".
    std::string list = "?";
    for (std::size_t i = 1; i < kBlockSize; ++i) list += ", ?";
    return "select PO, SVENDER, [SUM], PDATE  from [Kelvora1] where PO in (" + list
           + ") and ( VENDER <> '' or [SUM] <> 0) order by PO, VENDER";
}

}  // namespace

VendorListQuery::VendorListQuery(const std::vector<db::Value>& workOrders)
    : connection_(startup::shared().ConnectionString), statement_(connection_.prepare(vendorListSelection("").text))
{
    // With no work orders numbers_ stays empty, and every rows() call reads its work order through
    // statement_.
    if (workOrders.empty()) return;
    numbers_.reserve(workOrders.size());
    for (const db::Value& po : workOrders) numbers_.push_back(db::keyOf(po));
    std::sort(numbers_.begin(), numbers_.end());
    // Deduplicating gives each number exactly one range, so repeated inputs share their rows.
    numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
    numbers_.shrink_to_fit();
    // ranges_ runs parallel to numbers_: the range of numbers_[i] is ranges_[i].
    ranges_.resize(numbers_.size());
    db::Statement block = connection_.prepare(blockSelection());
    db::Params params;
    params.reserve(kBlockSize);
    // With 1203 numbers the blocks are [0,500), [500,1000) and [1000,1203); the last sends 203
    // numbers plus 297 copies of its last.
    for (std::size_t first = 0; first < numbers_.size(); first += kBlockSize) {
        const std::size_t last = std::min(numbers_.size(), first + kBlockSize);
        params.clear();
        for (std::size_t i = first; i < last; ++i) params.push_back(db::Value::stored(numbers_[i]));
        // The last block repeats its last number to fill the statement's list.
        while (params.size() < kBlockSize) params.push_back(params.back());
        const db::Recordset read = block.query(params);
        for (const std::vector<db::Value>& row : read.rows()) {
            const std::string number = db::keyOf(row[0]);
            // Only this block's slice is searched, since a row can only belong to a number sent in
            // this block.
            const auto at = std::lower_bound(numbers_.begin() + static_cast<std::ptrdiff_t>(first),
                                             numbers_.begin() + static_cast<std::ptrdiff_t>(last), number);
            // A row whose key matches no number of the block is skipped.
            if (at == numbers_.begin() + static_cast<std::ptrdiff_t>(last) || *at != number) continue;
            Range& range = ranges_[static_cast<std::size_t>(at - numbers_.begin())];
            // The ORDER BY PO keeps a work order's rows contiguous, so the range starts at its
            // first row (cells divided by three) and only its count grows.
            if (range.count == 0) range.first = static_cast<std::uint32_t>(cells_.size() / kPrintedCount);
            ++range.count;
            // Field 0 is PO; fields 1 to 3 are SVENDER, SUM and PDATE, the same order as kPrinted.
            for (std::size_t f = 1; f <= kPrintedCount; ++f) {
                const db::Value& value = row[f];
                Cell cell;
                cell.kind = value.kind();
                if (value.isNumber()) cell.number = value.number();
                if (value.isText()) cell.text = textIndex(value.text());
                cells_.push_back(cell);
            }
        }
    }
    cells_.shrink_to_fit();
}

std::uint32_t VendorListQuery::textIndex(const std::string& text)
{
    // A new text gets the next index and an existing one keeps its index: "A", "B", "A" give 0, 1,
    // 0.
    const auto [it, added] = textIndex_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
    if (added) texts_.push_back(text);
    return it->second;
}

db::Recordset VendorListQuery::rows(const db::Value& po)
{
    const std::string number = db::keyOf(po);
    const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    // A number not read ahead is queried on its own, and that recordset has all the statement's
    // fields.
    if (at == numbers_.end() || *at != number) return statement_.query(vendorListSelection(po).params);
    const Range range = ranges_[static_cast<std::size_t>(at - numbers_.begin())];
    std::vector<std::vector<db::Value>> rows(range.count);
    for (std::uint32_t r = 0; r < range.count; ++r) {
        std::vector<db::Value>& row = rows[r];
        row.reserve(kPrintedCount);
        for (std::size_t f = 0; f < kPrintedCount; ++f) {
            // Cells are three per row: a range starting at row 4 reads cells 12 to 14 for its
            // first row.
            const Cell& cell = cells_[(range.first + r) * kPrintedCount + f];
            switch (cell.kind) {
            case db::Value::Kind::Null: row.emplace_back(); break;
            case db::Value::Kind::Number: row.emplace_back(cell.number); break;
            case db::Value::Kind::Text: row.emplace_back(texts_[cell.text]); break;
            }
        }
    }
    return db::Recordset(std::vector<std::string>(std::begin(kPrinted), std::end(kPrinted)), std::move(rows));
}

VendorList::VendorList(db::Recordset rows) : Report(QStringLiteral("srptKelvora"))
{
    setPrintWidth(6975);
    setDefaultFont(bodyFont(10));
    report::Section& d = detail();
    // Eight cells per line, each with the short name above the amount.
    d.setHeight(660).setColumnCount(8);
    d.addTextBox(QStringLiteral("txtSVENDER"), {90, 45, 720, 285}, QStringLiteral("SVENDER"));
    d.addTextBox(QStringLiteral("txtSUM"), {90, 330, 720, 285}, QStringLiteral("SUM")).setColor(kGreen);
    // PDATE is hidden; format reads it from the row to choose the amount's style.
    d.addTextBox(QStringLiteral("txtPDATE"), {0, 0, 195, 285}, QStringLiteral("PDATE")).setVisible(false);
    setRecordset(std::move(rows));
}

void VendorList::format(report::Section& section, const report::FormatInfo& info)
{
    Report::format(section, info);
    if (section.kind() != report::SectionKind::Detail) return;
    // The amount text is formatted first, then wrapped in parentheses when confirmed.
    const std::string amount = startup::FormatAmount(fields().field("SUM").toText());
    report::TextBox& sum = textBox(QStringLiteral("txtSUM"));
    if (query::isPayableConfirmed(fields().field("PDATE")))
        sum.setText("(" + amount + ")").setColor(kRed);
    else
        sum.setText(amount).setColor(kGreen);
}

std::unique_ptr<report::Report> makeVendorList(db::Recordset rows)
{
    return std::make_unique<VendorList>(std::move(rows));
}

}  // namespace kelvora::reports
