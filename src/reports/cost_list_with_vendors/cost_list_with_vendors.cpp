/*
 * Builds and fills both layouts of the cost list with vendors. The constructor lays out a title
 * group, a per-work-order group whose footer holds only a rule, the detail block and the totals
 * footer. The title group is keyed by salesperson name in rptKelvora and has no group field in
 * rptKelvora2. initialize runs the selection, binds it and opens a vendor query over every work
 * order it read. format then fills each detail from the current row, attaches that work order's
 * vendor rows and collects its salesperson code; each totals footer is filled from the summed
 * boxes and from the vendor totals of the codes gathered since the last footer. reportEnd closes
 * the vendor query.
 */
#include "reports/cost_list_with_vendors/cost_list_with_vendors.h"

#include "platform/values/value_text.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "reports/frame/cost_report.h"
#include "reports/frame/layout_style.h"
#include "reports/frame/layout_text.h"
#include "reports/frame/margin_percent.h"
#include "reports/vendor_subreports/vendor_list.h"
#include "reports/vendor_subreports/vendor_totals.h"
#include "startup/format_amount.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

using report::Align;
using report::Label;
using report::Section;
using report::TextBox;

// The initialisers run in the header's declaration order, and titleBlock_ reads bySalesperson_, so
// bySalesperson_ must stay declared before titleBlock_. rptKelvora numbers its pages per group,
// while rptKelvora2 numbers them through the run.
CostListWithVendors::CostListWithVendors(Variant variant)
    : Report(variant == Variant::BySalesperson ? QStringLiteral("rptKelvora") : QStringLiteral("rptKelvora2")),
      variant_(variant), bySalesperson_(variant == Variant::BySalesperson),
      titleBlock_({.companyInTitle = true, .title = "成本分析(含異常)"},
                  bySalesperson_ ? PageCounter::Numbering::PerGroup : PageCounter::Numbering::ThroughTheRun)
{
    setTitle(titleBlock_.heading());
    setPrintWidth(14910);
    setRowKey({"PO"});
    setDefaultFont(bodyFont(10));

    // The outer group is keyed by NAME only in rptKelvora; rptKelvora2 passes an empty key. Its
    // header is the title block and its footer is the totals.
    auto [title, totals] = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"),
                                    bySalesperson_ ? QStringLiteral("NAME") : QString());
    // The inner group is keyed by PO. It has a zero-height header and a 15-twip footer, so each
    // work order ends with one ruled line.
    auto [workOrder, rule] = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"),
                                      QStringLiteral("PO"));
    title.setHeight(1350).setRepeatOnEveryPage();
    workOrder.setHeight(0);
    rule.setHeight(15);
    rule.addLine(QStringLiteral("Line28"), 90, 0, bySalesperson_ ? 14865 : 14850, 0);
    // The sections exist only after addGroup, so they can be filled only from here on.
    buildTitleBlock(title);
    buildDetail(detail());
    buildTotals(totals);
}

void CostListWithVendors::buildTitleBlock(Section& h)
{
    // The right-hand boxes move by this shift, for example the page caption goes from 12975 to
    // 12945 in rptKelvora2.
    const int shift = bySalesperson_ ? 0 : -30;   // rptKelvora2: the right-hand boxes 30 twips further left
    const int ruleEnd = bySalesperson_ ? 14865 : 14850;

    h.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, 14775, 540}).setFont(kTitleFace, 20).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label29"), {12975 + shift, 375, 1050, 315}, utf8("頁　　次：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld頁次"), {13965 + shift, 375, 450, 315});

    int dateLeft = 90;
    if (bySalesperson_) {
        h.addLabel(QStringLiteral("Label45"), {90, 645, 1065, 315}, utf8("業　　務："));
        h.addTextBox(QStringLiteral("txtNAME"), {1140, 645, 1710, 315}, QStringLiteral("NAME"));
        // With the salesperson caption and name at the left, the date block starts at 3060 rather
        // than 90.
        dateLeft = 3060;
    }
    // In rptKelvora d is 2970, so the date caption lands at 3060 and the first date at 1140 + 2970
    // = 4110. In rptKelvora2 d is 0 and nothing moves.
    const int d = dateLeft - 90;   // the date caption and range move together
    h.addLabel(QStringLiteral("lbl工單日期"), {90 + d, 645, 1065, 315}, utf8("工單日期："));
    h.addTextBox(QStringLiteral("txt日期1"), {1140 + d, 645, 780, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl工單日期1"), {1905 + d, 645, 255, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("txt日期2"), {2160 + d, 645, 780, 315}).setAlign(Align::Center).setFormat("###/##/##");

    h.addLabel(QStringLiteral("lbl毛利"), {10305 + shift, 645, 1050, 315}, utf8("毛利(％)：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld毛利"), {11280 + shift, 645, 630, 315}).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label25"), {11910 + shift, 645, 270, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld毛利1"), {12180 + shift, 645, 630, 315}).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label55"), {12960 + shift, 645, 1035, 315}, utf8("列表日期："));
    h.addTextBox(QStringLiteral("txt列印日期"), {13995 + shift, 645, 900, 315});

    h.addLabel(QStringLiteral("Label7"), {90, 1020, 1500, 300}, utf8("工 單 單 號")).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label47"), {1605, 1020, 855, 300}, utf8("客　戶")).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label35"), {2475, 1020, 2130, 300}, spaced(utf8("印件名稱"), bySalesperson_ ? 5 : 7))
        .setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label4"), {4635, 1020, 870, 300}, utf8("總   價")).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label41"), {5535, 1020, 870, 300}, utf8("成   本")).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label43"), {6435, 1020, 870, 300}, utf8("毛    利")).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label5"), {7335, 1020, 6855, 300}, spaced(utf8("廠商名稱"), 30)).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label44"), {14220, 1020, 645, 300}, utf8("毛利％")).setAlign(Align::Center);

    h.addLine(QStringLiteral("Line21"), 90, 930, ruleEnd, 930).setWeight(3);
    struct Underline { const char* name; int x1, x2; };
    // Each caption gets its own underline at y 1335, spanning that caption's column.
    const Underline underlines[] = {{"Line9", 90, 1590},     {"Line29", 1605, 2445}, {"Line10", 2475, 4605},
                                    {"Line11", 4635, 5505},  {"Line24", 5535, 6405}, {"Line26", 6435, 7305},
                                    {"Line20", 7335, 14190}, {"Line27", 14220, 14880}};
    for (const Underline& u : underlines) h.addLine(utf8(u.name), u.x1, 1335, u.x2, 1335);
}

void CostListWithVendors::buildDetail(Section& d)
{
    // The base height is 810. formatDetail sets it back to this on every row and grows it only
    // when a remark is printed.
    d.setHeight(810);
    d.addTextBox(QStringLiteral("txtKIND"), {90, 75, 450, 315}, QStringLiteral("KIND")).setColor(kRed).setAlign(Align::Center);
    // Both PO boxes end at 1590; only their left edge and width differ between the layouts.
    if (bySalesperson_)
        d.addTextBox(QStringLiteral("txtPO"), {555, 75, 1035, 315}, QStringLiteral("PO"));
    else
        d.addTextBox(QStringLiteral("txtPO"), {540, 75, 1050, 315}, QStringLiteral("PO"));
    d.addTextBox(QStringLiteral("txtSNAME"), {1605, 75, 855, 435}, QStringLiteral("SNAME"));
    d.addTextBox(QStringLiteral("txtDESC"), {2475, 75, 2130, 435}, QStringLiteral("DESC"));
    d.addTextBox(QStringLiteral("txtAMT"), {4635, 75, 870, 315}, QStringLiteral("AMT1"))
        .setColor(kBlue).setAlign(Align::Right).setFormat("#,##0");
    d.addTextBox(QStringLiteral("txtSUM"), {5535, 75, 870, 315}, QStringLiteral("SUM"))
        .setColor(kPurple).setAlign(Align::Right).setFormat("#,##0");
    d.addTextBox(QStringLiteral("txt利潤"), {6435, 75, 870, 315}, QStringLiteral("利潤"))
        .setColor(kRed).setAlign(Align::Right).setFormat("#,##0");
    // formatDetail fills this slot with the vendor rows of the work order in txtPO.
    d.addSubReport(QStringLiteral("SubReport1"), {7335, 30, 6855, bySalesperson_ ? 645 : 720});
    d.addTextBox(QStringLiteral("txt毛利百分比"), {14220, 75, 645, 315}).setFontSize(11).setColor(kRed).setAlign(Align::Right);
    // Only rptKelvora2 prints the salesperson name in each block, because it has no
    // per-salesperson title.
    if (!bySalesperson_)
        d.addTextBox(QStringLiteral("Field1"), {14220, 360, 645, 315}, QStringLiteral("NAME")).setAlign(Align::Center);
    d.addTextBox(QStringLiteral("txt發票號碼"), {90, 525, 1275, 270}, QStringLiteral("發票號碼"));
    d.addLabel(QStringLiteral("Label58"), {1395, 525, 645, 270}, utf8("數量："));
    d.addTextBox(QStringLiteral("txtQTY"), {2040, 525, 855, 270}, QStringLiteral("QTY"));
    d.addLabel(QStringLiteral("Label56"), {2970, 525, 645, 270}, utf8("單價："));
    d.addTextBox(QStringLiteral("txt單價"), {3615, 525, 990, 270}, QStringLiteral("PRICE"));
    d.addLabel(QStringLiteral("Label57"), {4635, 525, 1080, 270}, utf8("成本單價："));
    // This box is unbound and takes its text from formatDetail, as do the margin box and the
    // quantity and price boxes.
    d.addTextBox(QStringLiteral("txt成本單價"), {5715, 525, 1125, 270});
    // The remark caption and box start hidden, and formatDetail shows them row by row.
    d.addLabel(QStringLiteral("lbl備註"), {90, 795, 645, 270}, utf8("備註：")).setVisible(false);
    d.addTextBox(QStringLiteral("txt備註"), {720, 795, 6570, 270}, QStringLiteral("REM")).setVisible(false);
}

void CostListWithVendors::buildTotals(Section& f)
{
    const int ruleEnd = bySalesperson_ ? 14865 : 14850;
    // Left edges of the totals: rptKelvora, then rptKelvora2.
    struct Totals { int amtLabel, amt, sumLabel, sum, profitLabel, profit, marginLabel, margin; };
    // Left edges of each total. rptKelvora2 moves the first three pairs 810 twips right, because
    // its count box is empty until formatTotals writes it.
    const Totals at = bySalesperson_ ? Totals{2010, 3255, 5190, 6435, 8385, 9630, 12435, 13920}
                                     : Totals{2820, 4065, 6000, 7245, 9195, 10440, 12420, 13905};
    const QString group = QStringLiteral("GroupHeader1");

    f.setHeight(1740);
    f.addLine(QStringLiteral("Line8"), 90, 0, ruleEnd, 0).setWeight(3);
    f.addLabel(QStringLiteral("Label52"), {90, 90, 780, 360}, utf8("筆數：")).setFontSize(12);
    // In rptKelvora the count is a Count summary of PO over the title group. In rptKelvora2 the
    // box is unbound and formatTotals writes workOrderCount_ into it.
    TextBox& count = f.addTextBox(QStringLiteral("txt筆數"), {855, 90, 855, 360}, bySalesperson_ ? QStringLiteral("PO") : QString());
    count.setFontSize(12);
    if (bySalesperson_) count.setSummary(report::SummaryFunction::Count, group);
    f.addLabel(QStringLiteral("Label48"), {at.amtLabel, 90, 1260, 360}, utf8("總價合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txtAMT_S"), {at.amt, 90, 1260, 360}, QStringLiteral("AMT1"))
        .setFontSize(12).setColor(kBlue).setAlign(Align::Right).setFormat("#,##0")
        .setSummary(report::SummaryFunction::Sum, group);
    f.addLabel(QStringLiteral("Label49"), {at.sumLabel, 90, 1260, 360}, utf8("成本合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txtSUM_S"), {at.sum, 90, 1260, 360}, QStringLiteral("SUM"))
        .setFontSize(12).setColor(kPurple).setAlign(Align::Right).setFormat("#,##0")
        .setSummary(report::SummaryFunction::Sum, group);
    f.addLabel(QStringLiteral("Label50"), {at.profitLabel, 90, 1260, 360}, utf8("利潤合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txt利潤_S"), {at.profit, 90, 1260, 360}, QStringLiteral("利潤"))
        .setFontSize(12).setColor(kRed).setAlign(Align::Right).setFormat("#,##0")
        .setSummary(report::SummaryFunction::Sum, group);
    f.addLabel(QStringLiteral("Label51"), {at.marginLabel, 90, 1500, 360}, utf8("毛利％合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txt毛利百分比總計"), {at.margin, 90, 930, 360})
        .setFontSize(12).setColor(kRed).setAlign(Align::Right);
    f.addLine(QStringLiteral("Line6"), 90, 540, ruleEnd, 540).setWeight(3);
    f.addLabel(QStringLiteral("lbl說明"), {90, 630, 4485, 360}, utf8("※說明：廠商名稱(    )代表已確認。")).setFontSize(12);
    if (bySalesperson_)
        f.addTextBox(QStringLiteral("txtEMPNO"), {4575, 675, 1710, 315}, QStringLiteral("EMPNO")).setVisible(false);
    // formatTotals fills this slot and keeps the 1740-high footer only when vendor totals exist;
    // otherwise it cuts the footer to 990, which drops the slot and its caption.
    f.addSubReport(QStringLiteral("SubReport2"), {1170, 990, 13680, 750});
    f.addLabel(QStringLiteral("lbl廠商小計"), {90, 1080, 1080, 270}, utf8("廠商合計："));
}

void CostListWithVendors::initialize()
{
    query::SqlText sql;
    sql += "select * from [Kelvora] ";
    // The same criteria clause as the other reports, here with the capital-code condition joined
    // by and.
    sql += query::CriteriaClause({.capitalCodeAnd = true});
    // Ordering by EMPNO before PO keeps each salesperson's work orders together for the NAME group
    // in rptKelvora. rptKelvora2 orders by work order alone.
    sql += bySalesperson_ ? " order by EMPNO, PO " : " order by PO ";
    // The fields the two layouts print, group and sum by and read: the
    // view's other columns would only take memory (a run may list every
    // work order).
    bindReportAtFirstRow(*this, sql,
                         {"KIND", "PO", "SNAME", "DESC", "AMT1", "SUM", "利潤", "NAME", "EMPNO", "發票號碼", "QTY",
                          "PRICE", "REM"});
    // The vendor rows of every work order of the run are read before the
    // layout, each by its number as stored ("W07 " is another work order
    // than "W07", with payables of its own).
    std::vector<db::Value> workOrders;
    // This must follow the bind, since fields() is the recordset just bound. Each row's PO is
    // taken in order, with no trimming and no deduplication.
    const db::Recordset& rows = fields();
    const int po = rows.fieldIndex("PO");
    workOrders.reserve(static_cast<std::size_t>(rows.recordCount()));
    for (int row = 0; row < rows.recordCount(); ++row)
        workOrders.push_back(rows.at(row, po));
    // vendors_ lives from here until reportEnd, and formatDetail dereferences it on every detail
    // row.
    vendors_ = std::make_unique<VendorListQuery>(workOrders);
}

void CostListWithVendors::reportStart()
{
    // Landscape, with the margins passed as shown.
    setPageSettings(*this, report::Orientation::Landscape, 400, 500, 500, 500);
    // The margin basis (sales or cost) is read once per run from the shared startup values and
    // used for both detail and totals percentages.
    marginOnSales_ = marginOnSales(startup::shared());
    // The count and the gathered codes are cleared here so that a second run of the same object
    // starts from zero.
    workOrderCount_ = 0;
    groupCodes_.clear();
}

// This frees the vendor query. Any detail formatted after this point would dereference a null
// pointer.
void CostListWithVendors::reportEnd() { vendors_.reset(); }

void CostListWithVendors::format(Section& section, const report::FormatInfo& info)
{
    // The base class formats the section first, then the section's name or kind picks the filler.
    // The inner PO group sections get only the base formatting.
    Report::format(section, info);
    const QString& name = section.name();
    if (name == QLatin1String("GroupHeader1"))
        formatTitleBlock(info);
    else if (section.kind() == report::SectionKind::Detail)
        formatDetail();
    else if (name == QLatin1String("GroupFooter1"))
        formatTotals();
}

void CostListWithVendors::formatTitleBlock(const report::FormatInfo& info)
{
    titleBlock_.write(*this, info);
}

void CostListWithVendors::formatDetail()
{
    const db::Recordset& row = fields();
    const query::QueryCriteria& c = query::criteria();

    // The margin percentage comes from the row's sales (AMT1) and cost (SUM) on the run's chosen
    // basis.
    textBox(QStringLiteral("txt毛利百分比")).setText(marginPercentText(row.field("AMT1"), row.field("SUM"), marginOnSales_));

    const double qty = row.field("QTY").toNumber();
    const double price = row.field("PRICE").toNumber();
    textBox(QStringLiteral("txtQTY")).setText(amountText(qty));
    textBox(QStringLiteral("txt單價")).setText(amountText(price));
    // The cost unit price is built from the row's cost and quantity and formatted with three
    // decimals.
    textBox(QStringLiteral("txt成本單價")).setText(unitPriceText(row.field("SUM").toNumber(), qty, "0.000"));

    Label& remarkLabel = label(QStringLiteral("lbl備註"));
    TextBox& remark = textBox(QStringLiteral("txt備註"));
    // Visibility and height carry over from the previous row, so both are reset before this row
    // decides whether to show a remark.
    remarkLabel.setVisible(false);
    remark.setVisible(false);
    detail().setHeight(810);
    const std::string rem = values::trimBlanks(row.field("REM").toText());
    // A remark is printed only when the criteria ask for remarks and REM is not blank after
    // trimming. The block then grows to 1065, the remark's top of 795 plus its 270 height.
    if (c.PrintRemarks && !rem.empty()) {
        remark.setText(rem).setVisible(true);
        remarkLabel.setVisible(true);
        detail().setHeight(795 + 270);
    }

    textBox(QStringLiteral("txt發票號碼")).setVisible(c.PrintInvoice);

    // Only rptKelvora2 counts by hand; rptKelvora's count is a summary field.
    if (!bySalesperson_) ++workOrderCount_;
    // The set keeps each trimmed salesperson code once per group, for the vendor totals in the
    // next footer.
    groupCodes_.insert(row.field("EMPNO").trimmedBlanks().toStoredText());

    // The vendor lookup uses txtPO's value as it was bound, untrimmed, to match the work orders
    // passed to the query in initialize.
    subReport(QStringLiteral("SubReport1"))
        .setReport(makeVendorList(vendors_->rows(textBox(QStringLiteral("txtPO")).value())));
}

void CostListWithVendors::formatTotals()
{
    // These boxes already hold the group's summed sales and cost, so the totals percentage is
    // computed from the sums and not from the average of the row percentages.
    const double sales = textBox(QStringLiteral("txtAMT_S")).number();
    const double cost = textBox(QStringLiteral("txtSUM_S")).number();
    textBox(QStringLiteral("txt毛利百分比總計")).setText(marginPercentText(sales, cost, marginOnSales_));

    if (!bySalesperson_) {
        textBox(QStringLiteral("txt筆數")).setText(values::plainNumber(workOrderCount_));
        // The count is cleared so that the next footer counts only the work orders after this one.
        workOrderCount_ = 0;
    }

    // The vendor totals of exactly the work orders above this footer: the
    // group's salesperson codes (rptKelvora), or the whole run (rptKelvora2).
    const SalespersonCodes codes = bySalesperson_ ? SalespersonCodes(groupCodes_) : std::nullopt;
    // The codes are cleared after they are copied, so the next group gathers only its own codes.
    groupCodes_.clear();
    // The vendor totals are counted for this workstation, restricted to the group's codes in
    // rptKelvora and unrestricted in rptKelvora2.
    VendorTotalsCount totals = CountVendorTotals(startup::shared().WorkstationId, codes);
    Section& footer = section(QStringLiteral("GroupFooter1"));
    Label& caption = label(QStringLiteral("lbl廠商小計"));
    // With rows, the footer shows the caption and the subreport at full height, and the rows are
    // moved into it. With none, the footer stops at 990, just below the note line.
    if (totals.count != 0) {
        caption.setVisible(true);
        footer.setHeight(1740);
        subReport(QStringLiteral("SubReport2")).setReport(makeVendorTotals(std::move(totals.rows)));
    } else {
        caption.setVisible(false);
        footer.setHeight(630 + 360);
    }

    // This is set after the first footer has printed, so the first salesperson starts on the first
    // page and each later one starts on a new page.
    if (bySalesperson_) groupHeader(QStringLiteral("GroupHeader1")).setNewPage(report::NewPage::Before);
}

}  // namespace kelvora::reports
