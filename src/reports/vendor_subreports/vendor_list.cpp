#include "reports/vendor_subreports/vendor_list.h"

#include "query/payable_confirmation.h"
#include "reports/frame/cost_report.h"
#include "startup/format_amount.h"

namespace kelvora::reports {

namespace {
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
}  // namespace

query::SqlText vendorListSelection(const std::string& po)
{
    return query::SqlText{"select *  from [Kelvora1] where PO = ? and ( VENDER <> '' or [SUM] <> 0) "
                          "order by PO, VENDER",
                          {po}};
}

VendorList::VendorList(const std::string& po) : Report(QStringLiteral("srptKelvora")), sql_(vendorListSelection(po))
{
    setPrintWidth(6975);
    setDefaultFont({QStringLiteral("新細明體"), 10, false, false});
    report::Section& d = detail();
    d.setHeight(660).setColumnCount(8);
    d.addTextBox(QStringLiteral("txtSVENDER"), {90, 45, 720, 285}, QStringLiteral("SVENDER"));
    d.addTextBox(QStringLiteral("txtSUM"), {90, 330, 720, 285}, QStringLiteral("SUM")).setColor(kGreen);
    d.addTextBox(QStringLiteral("txtPDATE"), {0, 0, 195, 285}, QStringLiteral("PDATE")).setVisible(false);
}

void VendorList::initialize() { bindReport(*this, sql_); }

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

std::unique_ptr<report::Report> makeVendorList(const std::string& po) { return std::make_unique<VendorList>(po); }

}  // namespace kelvora::reports
