/*
 * Lays out rptKelvora3 or rptKelvora3_1 in code and fills them while they run. The variant decides
 * the page width, paper, column positions and the cost-unit-price boxes. The constructor builds a
 * repeated title header, a two-line detail with fourteen category columns and a footer of totals.
 * readCategoryCosts binds the report to the selected work orders and reads their category costs
 * once into categoryCells_. reportStart resets the totals and the count, and format writes each
 * detail row's mark, unit prices and category cells, then the footer's quantity, category totals
 * and count.
 */
#include "reports/cost_list_by_category/cost_list_by_category.h"

#include "platform/values/value_text.h"
#include "query/category_costs.h"
#include "query/criteria_clause.h"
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

const QString kGroup = QStringLiteral("GroupHeader1");

// Left edges of the category columns of rptKelvora3; rptKelvora3_1 has them
// 960 twips further right.
constexpr int kCategoryLeft[query::kCostCategoryCount] = {5760,  6420,  7065,  7710,  8370,  9030,  9675,
                                                          10320, 10965, 11625, 12285, 12930, 13575, 14220};

}  // namespace

// The variant picks the layout's name and, through withCostPrice_, every position that differs.
CostListByCategory::CostListByCategory(Variant variant)
    : Report(variant == Variant::NoCostPrice ? QStringLiteral("rptKelvora3") : QStringLiteral("rptKelvora3_1")),
      withCostPrice_(variant == Variant::WithCostPrice)
{
    setTitle(titleBlock_.heading());
    // The wider variant is 975 twips wider (15870 against 14895).
    setPrintWidth(withCostPrice_ ? 15870 : 14895);
    setRowKey({"PO"});
    setDefaultFont(bodyFont(10));

    auto [title, totals] = addGroup(kGroup, QStringLiteral("GroupFooter1"));
    buildTitleBlock(title);
    buildDetail(detail());
    buildTotals(totals);
}

void CostListByCategory::buildTitleBlock(Section& h)
{
    const bool w = withCostPrice_;
    // Only the profit range and the page number use this 975 shift.
    const int right = w ? 975 : 0;   // the profit range and page number move right with the wider page
    h.setHeight(1380).setRepeatOnEveryPage();
    h.addLabel(QStringLiteral("Label1"), {0, 0, 2190, 540}, utf8("成本分析"))
        .setFont(kTitleFace, 18).setAlign(Align::Center).setBorder().setVisible(false);
    h.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, w ? 15720 : 14760, 540}).setFont(kTitleFace, 20).setAlign(Align::Center);
    h.addLabel(QStringLiteral("lbl工單日期"), {90, 630, 1065, 315}, utf8("工單日期："));
    h.addTextBox(QStringLiteral("txt日期1"), {1140, 630, 840, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl工單日期1"), {1980, 630, 255, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("txt日期2"), {2235, 630, 840, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl毛利"), {10695 + right, 630, 1050, 315}, utf8("毛利(％)：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld毛利"), {11670 + right, 630, 630, 315}).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label25"), {12300 + right, 630, 270, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld毛利1"), {12570 + right, 630, 630, 315}).setAlign(Align::Center);
    if (w) {
        h.addLabel(QStringLiteral("Label29"), {14355, 630, 1050, 360}, utf8("頁       次：")).setAlign(Align::Center);
        h.addTextBox(QStringLiteral("fld頁次"), {15345, 630, 480, 360}).setAlign(Align::Right);
    } else {
        h.addLabel(QStringLiteral("Label29"), {13395, 630, 1050, 315}, utf8("頁       次：")).setAlign(Align::Center);
        h.addTextBox(QStringLiteral("fld頁次"), {14385, 630, 465, 315}).setAlign(Align::Center);
    }
    h.addLine(QStringLiteral("Line21"), 90, 960, w ? 15810 : 14850, 960).setWeight(3);

    std::vector<ColumnCaption> captions = {
        {utf8("工 單 單 號"), 90, w ? 1215 : 1200}, {utf8("客　戶"), w ? 1320 : 1305, 855},
        {utf8("數   量"), w ? 2220 : 2175, 870},   {utf8("總   價"), w ? 3105 : 3060, 870},
        {utf8("成   本"), w ? 3990 : 3945, 870},   {utf8("毛    利"), w ? 4875 : 4845, w ? 990 : 795},
    };
    // The extra 單價 caption pushes 加工名稱 from 5775 to 6735, which is 960 further right, the same
    // shift the category columns get.
    if (w) captions.push_back({utf8("單   價"), 5910, 795});
    captions.push_back({spaced(utf8("加工名稱"), 30), w ? 6735 : 5775, 9075});
    addColumnCaptions(h, captions, 1050, 300, 1365);
}

void CostListByCategory::buildDetail(Section& d)
{
    const bool w = withCostPrice_;
    d.setHeight(720);
    // Bound to KIND, but formatDetail always replaces its text with 重 or nothing.
    d.addTextBox(QStringLiteral("txtKIND"), {90, 45, 240, 315}, QStringLiteral("KIND")).setColor(kRed).setAlign(Align::Center);
    d.addTextBox(QStringLiteral("txtPO"), {330, 45, w ? 975 : 960, 315}, QStringLiteral("PO"));
    d.addTextBox(QStringLiteral("txtSNAME"), {w ? 1320 : 1305, 45, 855, 315}, QStringLiteral("SNAME"));
    d.addTextBox(QStringLiteral("txtQTY"), {w ? 2220 : 2175, 45, 870, 315}, QStringLiteral("QTY")).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtAMT"), {w ? 3105 : 3060, 45, 870, 315}, QStringLiteral("AMT1"))
        .setFormat("#,##0").setColor(kBlue).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtSUM"), {w ? 3990 : 3945, 45, 870, 315}, QStringLiteral("SUM"))
        .setFormat("#,##0").setColor(kPurple).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txt利潤"), {w ? 4875 : 4845, 45, w ? 990 : 795, 315}, utf8("利潤"))
        .setFormat("#,##0").setColor(kRed).setAlign(Align::Right);
    if (w) {
        d.addTextBox(QStringLiteral("txtPRICE"), {5910, 45, 795, 315}).setAlign(Align::Right);
    } else {
        d.addLabel(QStringLiteral("Label60"), {4725, 375, 105, 315}, utf8("(")).setColor(kOrange);
        d.addTextBox(QStringLiteral("txtPRICE"), {4845, 375, 795, 315}).setAlign(Align::Right);
        d.addLabel(QStringLiteral("Label61"), {5625, 375, 105, 315}, utf8(")")).setColor(kOrange);
    }
    d.addLabel(QStringLiteral("Label62"), {90, 375, 510, 315}, utf8("產編:")).setAlign(Align::Center);
    d.addTextBox(QStringLiteral("Field1"), {585, 375, 1530, 315}, QStringLiteral("CODE"));
    d.addTextBox(QStringLiteral("txtDESC"), {w ? 2190 : 2145, 375, w ? 2655 : 2550, 315}, QStringLiteral("DESC"));
    if (w) {
        d.addLabel(QStringLiteral("Label63"), {4890, 375, 1035, 315}, utf8("成本單價："));
        d.addTextBox(QStringLiteral("txt成本單價"), {5910, 375, 795, 315}).setAlign(Align::Right);
    }
    // This is the 960 shift of the wider variant named in kCategoryLeft's comment.
    const int shift = w ? 960 : 0;
    for (int i = 0; i < query::kCostCategoryCount; ++i) {
        const int left = kCategoryLeft[i] + shift;
        // Each category's caption is repeated on the first line of every detail row, above its
        // cell on the second line (top 375).
        d.addLabel(QStringLiteral("lblCategory%1").arg(i + 1), {left, 45, 630, 315}, categoryCaption(i))
            .setAlign(Align::Center);
        d.addTextBox(categoryCellName(i), {left, 375, 630, 315}).setColor(kGreen).setAlign(Align::Right);
    }
    d.addLine(QStringLiteral("Line28"), 105, 705, w ? 15825 : 14865, 705);
}

void CostListByCategory::buildTotals(Section& f)
{
    const bool w = withCostPrice_;
    const int ruleEnd = w ? 15810 : 14850;
    // Here the shift is 960, while the title block moves its boxes by 975.
    const int right = w ? 960 : 0;   // the sales, cost and profit totals move right with the page
    f.setHeight(1155);
    f.addLine(QStringLiteral("Line8"), 105, 0, w ? 15825 : 14865, 0).setWeight(3);
    f.addLabel(QStringLiteral("Label46"), {90, 105, 1290, 360}, utf8("加工合計：")).setFontSize(12);
    for (int i = 0; i < query::kCostCategoryCount; ++i) {
        // Total boxes are 945 wide, more than the column spacing, so even and odd categories
        // alternate between tops 60 and 255 to avoid overlap. Each starts 315 left of its column,
        // so the first runs from 5445 to 6390.
        const int top = i % 2 == 0 ? 60 : 255;
        f.addTextBox(categoryTotalName(i), {kCategoryLeft[i] + right - 315, top, 945, 315})
            .setColor(kOrange).setAlign(Align::Right);
    }
    f.addLine(QStringLiteral("Line9"), 90, 540, ruleEnd, 540);
    f.addLabel(QStringLiteral("Label52"), {90, 645, 780, 360}, utf8("筆數：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txt筆數"), {855, 645, 870, 360}).setFontSize(12);
    f.addLabel(QStringLiteral("Label53"), {2745, 645, 1260, 360}, utf8("數量合計：")).setFontSize(12);
    // The sum is reformatted through FormatAmount in formatTotals.
    f.addTextBox(QStringLiteral("txtQTY_S"), {3990, 645, 1260, 360}, QStringLiteral("QTY"))
        .setFontSize(12).setAlign(Align::Right).setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLabel(QStringLiteral("Label48"), {5925 + right, 645, 1260, 360}, utf8("總價合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txtAMT_S"), {7170 + right, 645, 1260, 360}, QStringLiteral("AMT1"))
        .setFontSize(12).setFormat("#,##0").setColor(kBlue).setAlign(Align::Right)
        .setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLabel(QStringLiteral("Label49"), {9105 + right, 645, 1260, 360}, utf8("成本合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txtSUM_S"), {10350 + right, 645, 1260, 360}, QStringLiteral("SUM"))
        .setFontSize(12).setFormat("#,##0").setColor(kPurple).setAlign(Align::Right)
        .setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLabel(QStringLiteral("Label50"), {12330 + right, 645, 1260, 360}, utf8("利潤合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txt利潤_S"), {13575 + right, 645, 1260, 360}, utf8("利潤"))
        .setFontSize(12).setFormat("#,##0").setColor(kRed).setAlign(Align::Right)
        .setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLine(QStringLiteral("Line10"), 90, 1095, ruleEnd, 1095).setWeight(3);
}

// Static, so the main query and the category source built in the lambda use the same selection.
query::SqlText CostListByCategory::selectionClause() { return query::CriteriaClause(); }

const query::CategoryReadFailures& CostListByCategory::readCategoryCosts()
{
    // The read happens once per object. Later calls, including initialize after an earlier outside
    // call, neither bind again nor reread, and only return the stored failures.
    if (!categoryCells_.isRead()) {
        query::SqlText sql;
        sql += "select * from [Kelvora] ";
        sql += selectionClause();
        sql += " order by PO ";
        bindReportAtFirstRow(*this, sql);
        // The category costs are read against the bound rows, keyed by PO. The factory builds each
        // source on the connection it is given.
        categoryCells_.read(fields(), "PO", [](db::Connection& connection) {
            return std::make_unique<query::WorkOrderCategorySource>(connection, selectionClause());
        });
    }
    return categoryCells_.failures();
}

void CostListByCategory::initialize() { readCategoryCosts(); }

void CostListByCategory::reportStart()
{
    setPageSettings(*this, report::Orientation::Landscape, 400, 400, 500, 500,
                    withCostPrice_ ? report::Paper::A4 : report::Paper::Printer);
    // Resetting here keeps a rerun from adding to the previous run's totals and count.
    categoryCells_.resetTotals();
    workOrderCount_ = 0;
}

void CostListByCategory::format(Section& section, const report::FormatInfo& info)
{
    Report::format(section, info);
    if (section.name() == kGroup)
        titleBlock_.write(*this, info);
    else if (section.kind() == report::SectionKind::Detail)
        formatDetail();
    else if (section.name() == QLatin1String("GroupFooter1"))
        formatTotals();
}

void CostListByCategory::formatDetail()
{
    const db::Recordset& row = fields();
    // A 重 anywhere in KIND shows the mark; any other kind leaves the box empty.
    const bool repeatMark = row.field("KIND").toText().find("重") != std::string::npos;
    textBox(QStringLiteral("txtKIND")).setText(repeatMark ? utf8("重") : QString());

    const double qty = row.field("QTY").toNumber();
    // Both prices divide an amount by QTY through unitPriceText, with four decimals for the sales
    // price and three for the cost price.
    textBox(QStringLiteral("txtPRICE")).setText(unitPriceText(row.field("AMT1").toNumber(), qty, "0.0000"));
    if (withCostPrice_)
        textBox(utf8("txt成本單價")).setText(unitPriceText(row.field("SUM").toNumber(), qty, "0.000"));

    // The count rises once for each formatted detail row and is shown and reset in the footer.
    ++workOrderCount_;
    // Writes this work order's category cells, matched by its PO.
    categoryCells_.write(*this, row.field("PO"));
}

void CostListByCategory::formatTotals()
{
    report::TextBox& qty = textBox(QStringLiteral("txtQTY_S"));
    // The summed quantity is reformatted from its own value text.
    qty.setText(startup::FormatAmount(qty.value().toText()));
    categoryCells_.writeTotals(*this);
    textBox(utf8("txt筆數")).setText(values::plainNumber(workOrderCount_));
    // Reset after being shown, so a further footer counts from zero.
    workOrderCount_ = 0;
}

}  // namespace kelvora::reports
