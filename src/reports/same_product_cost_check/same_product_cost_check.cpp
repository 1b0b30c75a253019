/*
 * Lays out and fills a landscape report of work orders grouped by salesperson and then by product
 * key. There is one detail row per work order and a product footer with the count and the sums of
 * quantity, amount, cost and profit, plus an average unit price. The constructor builds every
 * section once. initialize binds this workstation's selection and seeds productRows_ from the
 * current row's product key, and reportStart sets the page. Then format routes each section as it
 * prints: the heading keeps the group's first code and name, details and product footers rewrite
 * their unbound boxes, and the salesperson footer closes productRows_.
 */
#include "reports/same_product_cost_check/same_product_cost_check.h"

#include "platform/values/value_text.h"
#include "query/output_run_work_tables.h"
#include "query/query_criteria.h"
#include "reports/frame/column_captions.h"
#include "reports/frame/cost_report.h"
#include "reports/frame/layout_style.h"
#include "reports/frame/layout_text.h"
#include "startup/format_amount.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

using report::Align;
using report::Section;

namespace {

// Section names that format compares against; kProduct also scopes every summary in the product
// footer.
const QString kSalesperson = QStringLiteral("GroupHeader1");
const QString kProduct = QStringLiteral("GroupHeader2");

}  // namespace

SameProductCostCheck::SameProductCostCheck() : Report(QStringLiteral("rptKelvora12"))
{
    setTitle(titleBlock_.heading());
    // Every rule and column runs from 90 to 14685, inside this width.
    setPrintWidth(14760);
    setRowKey({"PKEY", "PO"});
    setDefaultFont(bodyFont(11));

    // Grouped on the keys the check counts: the salesperson and the product
    // key, a null as empty, compared without case.
    auto [title, salespersonEnd] =
        addGroup(kSalesperson, QStringLiteral("GroupFooter1"), QStringLiteral("SALESPERSON_KEY"));
    // The product group is added after the salesperson group; its footer sums with kProduct as
    // scope.
    auto [product, productEnd] = addGroup(kProduct, QStringLiteral("GroupFooter2"), QStringLiteral("PRODUCT_KEY"));
    buildTitleBlock(title);
    // The product header prints nothing; the product's code and description show in its first
    // detail row instead.
    product.setHeight(0);
    buildDetail(detail());
    buildProductFooter(productEnd);
    // The page break after each salesperson footer gives every salesperson its own pages, numbered
    // per group by titleBlock_.
    salespersonEnd.setHeight(75).setNewPage(report::NewPage::After);
    salespersonEnd.addLine(QStringLiteral("Line30"), 90, 30, 14685, 30);
}

void SameProductCostCheck::buildTitleBlock(Section& h)
{
    // Because the heading repeats on every page, formatSalespersonHeading must keep the group's
    // first code and name for continued pages.
    h.setHeight(1860).setRepeatOnEveryPage();
    h.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, 14595, 540}).setFont(kTitleFace, 20).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label1"), {6060, 585, 2640, 540}, utf8("相同品名成本"))
        .setFont(kTitleFace, 18).setAlign(Align::Center).setBorder();

    h.addLabel(QStringLiteral("Label45"), {90, 900, 1185, 270}, utf8("業  務  員："));
    h.addLabel(QStringLiteral("Label46"), {1200, 900, 135, 270}, utf8("["));
    h.addTextBox(QStringLiteral("txtEMPNO"), {1320, 900, 690, 270}, QStringLiteral("EMPNO"));
    h.addLabel(QStringLiteral("Label47"), {2010, 900, 135, 270}, utf8("]"));
    h.addTextBox(QStringLiteral("Field2"), {2145, 900, 2505, 270}, QStringLiteral("NAME"));
    h.addLabel(QStringLiteral("Label29"), {12645, 900, 1110, 270}, utf8("頁　　次：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld頁次"), {13755, 900, 930, 270});

    h.addLabel(QStringLiteral("lbl工單日期"), {90, 1170, 1110, 270}, utf8("工單日期："));
    h.addTextBox(QStringLiteral("txt日期1"), {1200, 1170, 945, 270}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl工單日期1"), {2145, 1170, 300, 270}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("txt日期2"), {2445, 1170, 945, 270}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("Label55"), {12645, 1170, 1110, 270}, utf8("列表日期："));
    h.addTextBox(QStringLiteral("txt列印日期"), {13755, 1170, 930, 270});

    h.addLine(QStringLiteral("Line21"), 90, 1440, 14685, 1440);
    h.addLine(QStringLiteral("Line22"), 90, 1485, 14685, 1485);
    // Each caption's left edge and width match the detail box beneath it: 90/1860 for CODE,
    // 1980/4440 for DESC, through 13650/1035 for profit. Moving a detail column means moving its
    // caption too.
    addColumnCaptions(h,
                      {{utf8("產  品  編  號"), 90, 1860},
                       {utf8("印　　件　　名　　稱"), 1980, 4440},
                       {utf8("客      戶"), 6450, 1140},
                       {utf8("工單單號"), 7620, 1005},
                       {utf8("工單日期"), 8655, 930},
                       {utf8("數    量"), 9615, 885},
                       {utf8("單    價"), 10545, 885},
                       {utf8("金     額"), 11475, 1035},
                       {utf8("成     本"), 12555, 1035},
                       {utf8("毛     利"), 13650, 1035}},
                      1530, 270, 1845);
}

void SameProductCostCheck::buildDetail(Section& d)
{
    d.setHeight(360);
    d.addTextBox(QStringLiteral("txtCODE"), {90, 45, 1860, 270}, QStringLiteral("CODE")).setColor(kBlue);
    d.addTextBox(QStringLiteral("txtDESC"), {1980, 45, 4440, 270}, QStringLiteral("DESC"));
    d.addTextBox(QStringLiteral("txtSNAME"), {6450, 45, 1140, 270}, QStringLiteral("SNAME"));
    d.addTextBox(QStringLiteral("txtPO"), {7620, 45, 1005, 270}, QStringLiteral("PO")).setColor(kRed);
    d.addTextBox(QStringLiteral("txtODATE"), {8655, 45, 930, 270}, QStringLiteral("ODATE"))
        .setFormat("###/##/##").setAlign(Align::Center);
    // QTY and PRICE are bound to no field; formatDetail writes their text from the row's QTY and
    // PRICE through amountText.
    d.addTextBox(QStringLiteral("txtQTY"), {9615, 45, 885, 270}).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtPRICE"), {10545, 45, 885, 270}).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtAMT"), {11475, 45, 1035, 270}, QStringLiteral("AMT"))
        .setFormat("#,##0").setAlign(Align::Right).setColor(kMagenta);
    d.addTextBox(QStringLiteral("txtSUM"), {12555, 45, 1035, 270}, QStringLiteral("SUM"))
        .setFormat("#,##0").setAlign(Align::Right).setColor(kBlue);
    // Profit is bound to the row's 利潤 column, not computed here.
    d.addTextBox(QStringLiteral("txt毛利"), {13650, 45, 1035, 270}, utf8("利潤"))
        .setFormat("#,##0").setAlign(Align::Right).setColor(kRed);
}

void SameProductCostCheck::buildProductFooter(Section& f)
{
    f.setHeight(450);
    f.addLine(QStringLiteral("Line23"), 90, 0, 14685, 0);
    f.addLabel(QStringLiteral("Label40"), {90, 90, 1110, 270}, utf8("筆　　數：")).setAlign(Align::Center);
    // Counting PO within the product group gives the number of work orders of that product.
    f.addTextBox(QStringLiteral("Field7"), {1200, 90, 720, 270}, QStringLiteral("PO"))
        .setAlign(Align::Center).setSummary(report::SummaryFunction::Count, kProduct);
    f.addLabel(QStringLiteral("Label41"), {1920, 90, 360, 270}, utf8("件"));
    // The summed quantity is read back and rewritten as text by formatProductFooter.
    f.addTextBox(QStringLiteral("txtQTY1"), {8955, 90, 1545, 270}, QStringLiteral("QTY"))
        .setAlign(Align::Right).setSummary(report::SummaryFunction::Sum, kProduct);
    // No field: formatProductFooter fills it from the summed amount and quantity.
    f.addTextBox(QStringLiteral("txtPRICE1"), {10545, 90, 885, 270}).setAlign(Align::Right);
    f.addTextBox(QStringLiteral("txtAMT1"), {11475, 90, 1035, 270}, QStringLiteral("AMT"))
        .setFormat("#,##0").setAlign(Align::Right).setColor(kMagenta).setSummary(report::SummaryFunction::Sum, kProduct);
    f.addTextBox(QStringLiteral("Field5"), {12555, 90, 1035, 270}, QStringLiteral("SUM"))
        .setFormat("#,##0").setAlign(Align::Right).setColor(kBlue).setSummary(report::SummaryFunction::Sum, kProduct);
    f.addTextBox(QStringLiteral("Field6"), {13650, 90, 1035, 270}, utf8("利潤"))
        .setFormat("#,##0").setAlign(Align::Right).setColor(kRed).setSummary(report::SummaryFunction::Sum, kProduct);
    f.addLine(QStringLiteral("Line24"), 90, 435, 14685, 435);
}

void SameProductCostCheck::initialize()
{
    // productRows_ is created from the product key that fields() holds right after binding, so
    // this order must stay.
    bindReportAtFirstRow(*this, query::sameProductSelection(startup::shared().WorkstationId));
    productRows_ = ProductRows(db::keyOf(fields().field("PRODUCT_KEY")));
}

void SameProductCostCheck::reportStart()
{
    const bool company = query::criteria().PrintCompanyName;
    // One margin grows from 200 to 500 when the criteria ask for the company name; the others are
    // fixed.
    setPageSettings(*this, report::Orientation::Landscape, 400, company ? 500 : 200, 500, 800);
}

void SameProductCostCheck::format(Section& section, const report::FormatInfo& info)
{
    // The base formatting runs first, so the text and visibility set below are what print.
    Report::format(section, info);
    const QString& name = section.name();
    // Group headers and footers are told apart by name and the detail by kind. A footer other than
    // GroupFooter1 or GroupFooter2 gets no extra work.
    if (name == kSalesperson)
        formatSalespersonHeading(info);
    else if (section.kind() == report::SectionKind::Detail)
        formatDetail();
    else if (name == QLatin1String("GroupFooter2"))
        formatProductFooter();
    else if (name == QLatin1String("GroupFooter1"))
        productRows_.closeSalesperson();
}

void SameProductCostCheck::formatSalespersonHeading(const report::FormatInfo& info)
{
    // The group compares codes without case, so a continued page may begin
    // with a row that spells the code "s1" where the group's first has
    // "S1": every page of the group shows the first row's code and name.
    if (info.startsGroup) {
        // Stored only on the group's first heading, so later pages reuse these instead of the
        // current row's values.
        groupEmpNo_ = fields().field("EMPNO");
        groupName_ = fields().field("NAME");
    }
    textBox(QStringLiteral("txtEMPNO")).setValue(groupEmpNo_);
    textBox(QStringLiteral("Field2")).setValue(groupName_);
    // titleBlock_ fills the rest of the heading, such as page number and dates.
    titleBlock_.write(*this, info);
}

void SameProductCostCheck::formatDetail()
{
    const db::Recordset& row = fields();
    // productRows_.next takes each detail's product key in print order. Code and description show
    // only when it returns true, so other rows of a product leave them blank.
    const bool first = productRows_.next(db::keyOf(row.field("PRODUCT_KEY")));
    textBox(QStringLiteral("txtCODE")).setVisible(first);
    textBox(QStringLiteral("txtDESC")).setVisible(first);
    textBox(QStringLiteral("txtQTY")).setText(amountText(row.field("QTY").toNumber()));
    textBox(QStringLiteral("txtPRICE")).setText(amountText(row.field("PRICE").toNumber()));
}

void SameProductCostCheck::formatProductFooter()
{
    report::TextBox& qty = textBox(QStringLiteral("txtQTY1"));
    // After the Sum summary the box holds the product's total quantity, which is read as a number
    // before being rewritten as text.
    const double quantity = qty.number();
    qty.setText(amountText(quantity));
    // The average unit price comes from the summed amount and the summed quantity, formatted with
    // "0.0000" by unitPriceText.
    textBox(QStringLiteral("txtPRICE1"))
        .setText(unitPriceText(textBox(QStringLiteral("txtAMT1")).number(), quantity, "0.0000"));
}

// Factory returning a freshly built report owned by the caller.
std::unique_ptr<SameProductCostCheck> makeRptKelvora12() { return std::make_unique<SameProductCostCheck>(); }

}  // namespace kelvora::reports
