#include "reports/vendor_subreports/vendor_list.h"

#include "query/payable_confirmation.h"
#include "reports/frame/layout_style.h"
#include "startup/shared_values.h"
#include "startup/format_amount.h"

namespace kelvora::reports {

query::SqlText vendorListSelection(const std::string& po)
{
    return query::SqlText{"select *  from [Kelvora1] where PO = ? and ( VENDER <> '' or [SUM] <> 0) "
                          "order by PO, VENDER",
                          {po}};
}

VendorListQuery::VendorListQuery()
    : connection_(startup::shared().ConnectionString), statement_(connection_.prepare(vendorListSelection("").text))
{
}

db::Recordset VendorListQuery::rows(const std::string& po) { return statement_.query(vendorListSelection(po).params); }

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
