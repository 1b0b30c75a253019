#include "reports/vendor_subreports/vendor_list.h"

#include "query/payable_confirmation.h"
#include "reports/frame/layout_style.h"
#include "startup/shared_values.h"
#include "startup/format_amount.h"

#include <algorithm>

namespace kelvora::reports {

query::SqlText vendorListSelection(const std::string& po)
{
    return query::SqlText{"select *  from [Kelvora1] where PO = ? and ( VENDER <> '' or [SUM] <> 0) "
                          "order by PO, VENDER",
                          {po}};
}

namespace {

// Work orders read ahead in one statement.
constexpr std::size_t kBlockSize = 500;

// The selection of a block of work orders: that of one work order, the
// number compared with each of them. The order by number then vendor code
// keeps each work order's rows together, in their own order.
std::string blockSelection()
{
    std::string list = "?";
    for (std::size_t i = 1; i < kBlockSize; ++i) list += ", ?";
    return "select *  from [Kelvora1] where PO in (" + list + ") and ( VENDER <> '' or [SUM] <> 0) "
           "order by PO, VENDER";
}

// A work-order number as the database compares it (the column's NOCASE:
// ASCII letters without case).
std::string comparedNumber(std::string po)
{
    for (char& c : po)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return po;
}

}  // namespace

VendorListQuery::VendorListQuery(std::vector<std::string> workOrders)
    : connection_(startup::shared().ConnectionString), statement_(connection_.prepare(vendorListSelection("").text)),
      workOrders_(std::move(workOrders))
{
    if (!workOrders_.empty()) blockStatement_ = connection_.prepare(blockSelection());
}

void VendorListQuery::readNextBlock()
{
    block_.clear();
    const std::size_t end = std::min(workOrders_.size(), nextToRead_ + kBlockSize);
    db::Params params;
    params.reserve(kBlockSize);
    for (std::size_t i = nextToRead_; i < end; ++i) {
        params.emplace_back(workOrders_[i]);
        block_.try_emplace(comparedNumber(workOrders_[i]));
    }
    // The last block repeats its last number to fill the statement's list.
    while (params.size() < kBlockSize) params.push_back(params.back());
    nextToRead_ = end;

    db::Recordset read = blockStatement_->query(params);
    fieldNames_ = read.fieldNames();
    const int po = read.fieldIndex("PO");
    for (const std::vector<db::Value>& row : read.rows()) {
        const auto it = block_.find(comparedNumber(row[static_cast<std::size_t>(po)].toText()));
        if (it != block_.end()) it->second.push_back(row);
    }
}

db::Recordset VendorListQuery::rows(const std::string& po)
{
    const std::string key = comparedNumber(po);
    auto it = block_.find(key);
    if (it == block_.end() && nextToRead_ < workOrders_.size()) {
        readNextBlock();
        it = block_.find(key);
    }
    if (it == block_.end()) return statement_.query(vendorListSelection(po).params);
    return db::Recordset(fieldNames_, it->second);
}

VendorList::VendorList(db::Recordset rows) : Report(QStringLiteral("srptKelvora"))
{
    setPrintWidth(6975);
    setDefaultFont(bodyFont(10));
    report::Section& d = detail();
    d.setHeight(660).setColumnCount(8);
    d.addTextBox(QStringLiteral("txtSVENDER"), {90, 45, 720, 285}, QStringLiteral("SVENDER"));
    d.addTextBox(QStringLiteral("txtSUM"), {90, 330, 720, 285}, QStringLiteral("SUM")).setColor(kGreen);
    d.addTextBox(QStringLiteral("txtPDATE"), {0, 0, 195, 285}, QStringLiteral("PDATE")).setVisible(false);
    setRecordset(std::move(rows));
}

void VendorList::format(report::Section& section, const report::FormatInfo& info)
{
    Report::format(section, info);
    if (section.kind() != report::SectionKind::Detail) return;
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
