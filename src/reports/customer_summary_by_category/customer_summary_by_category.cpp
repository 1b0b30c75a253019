/*
 * Builds and fills rptKelvora6. The constructor lays out a repeating title group, a two-line
 * detail block per customer with fourteen category columns, and a totals footer. readCategoryCosts
 * runs the per-customer grouped selection, binds it and has categoryCells_ read each customer's
 * category payables; it runs only once, whether it is first called from initialize or through the
 * CategoryCostLayout interface. format writes the title block, then each customer's category
 * cells, then the category totals and the customer count in the footer.
 */
#include "reports/customer_summary_by_category/customer_summary_by_category.h"

#include "platform/values/value_text.h"
#include "query/category_costs.h"
#include "query/query_criteria.h"
#include "reports/frame/column_captions.h"
#include "reports/frame/cost_report.h"
#include "reports/frame/layout_style.h"
#include "reports/frame/layout_text.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

using report::Align;
using report::Section;

namespace {

// The one group's name, shared by the group setup, every Sum summary and the test in format.
const QString kGroup = QStringLiteral("GroupHeader1");

// The category columns: caption and amount box (left, width), and the
// total box in the footer (left, top).
struct CategoryColumn {
    int left, width, totalLeft, totalTop;
};
// There is one entry per cost category, in category order. The total boxes are 945 wide and would
// overlap side by side; for example, the first runs from 3525 to 4470 and the second starts at
// 4350. Their tops therefore alternate between 60 and 255.
constexpr CategoryColumn kColumns[query::kCostCategoryCount] = {
    {3780, 690, 3525, 60},    {4500, 795, 4350, 255},   {5310, 795, 5160, 60},    {6120, 795, 5970, 255},
    {6930, 795, 6780, 60},    {7740, 795, 7590, 255},   {8565, 795, 8415, 60},    {9390, 795, 9240, 255},
    {10200, 795, 10050, 60},  {11010, 795, 10860, 255}, {11820, 795, 11670, 60},  {12645, 795, 12495, 255},
    {13455, 690, 13200, 60},  {14160, 690, 13905, 255},
};

}  // namespace

CustomerSummaryByCategory::CustomerSummaryByCategory() : Report(QStringLiteral("rptKelvora6"))
{
    setTitle(titleBlock_.heading());
    setPrintWidth(14910);
    setRowKey({"CUST"});
    setDefaultFont(bodyFont(10));

    // addGroup gets no group field here, so the footer's sums and count cover the whole run.
    auto [title, totals] = addGroup(kGroup, QStringLiteral("GroupFooter1"));
    buildTitleBlock(title);
    buildDetail(detail());
    buildTotals(totals);
}

void CustomerSummaryByCategory::buildTitleBlock(Section& h)
{
    h.setHeight(1380).setRepeatOnEveryPage();
    h.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, 14760, 540}).setFont(kTitleFace, 20).setAlign(Align::Center);
    // This caption is laid out but kept hidden.
    h.addLabel(QStringLiteral("Label1"), {0, 0, 2190, 540}, utf8("成本分析"))
        .setFont(kTitleFace, 18).setAlign(Align::Center).setBorder().setVisible(false);
    h.addLabel(QStringLiteral("lbl工單日期"), {90, 630, 1065, 315}, utf8("工單日期："));
    h.addTextBox(QStringLiteral("txt日期1"), {1140, 630, 840, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl工單日期1"), {1980, 630, 255, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("txt日期2"), {2235, 630, 840, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("Label29"), {13380, 630, 1050, 360}, utf8("頁       次：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld頁次"), {14385, 630, 465, 360}).setAlign(Align::Center);
    h.addLine(QStringLiteral("Line21"), 90, 960, 14850, 960).setWeight(3);

    addColumnCaptions(h,
                      {{utf8("客　戶"), 90, 840},
                       {utf8("總   價"), 960, 795},
                       {utf8("成   本"), 1785, 930},
                       {utf8("毛    利"), 2745, 990},
                       {spaced(utf8("加工名稱"), 30), 3780, 11070}},
                      1050, 300, 1365);
}

void CustomerSummaryByCategory::buildDetail(Section& d)
{
    d.setHeight(720);
    d.addTextBox(QStringLiteral("txtSNAME"), {90, 45, 840, 315}, QStringLiteral("SNAME"));
    d.addTextBox(QStringLiteral("txtAMT"), {960, 45, 795, 315}, QStringLiteral("AMT1"))
        .setFormat("#,##0").setColor(kBlue).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtSUM"), {1785, 45, 930, 315}, QStringLiteral("SUM"))
        .setFormat("#,##0").setColor(kPurple).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txt利潤"), {2745, 45, 990, 315}, utf8("利潤"))
        .setFormat("#,##0").setColor(kRed).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtCUST"), {90, 375, 840, 315}, QStringLiteral("CUST"));
    // The caption sits on the top line and the amount box below it, in the same column. The amount
    // box is unbound and is filled by categoryCells_.write.
    for (int i = 0; i < query::kCostCategoryCount; ++i) {
        const CategoryColumn& c = kColumns[i];
        d.addLabel(QStringLiteral("lblCategory%1").arg(i + 1), {c.left, 45, c.width, 315}, categoryCaption(i))
            .setAlign(Align::Center);
        d.addTextBox(categoryCellName(i), {c.left, 375, c.width, 315}).setColor(kGreen).setAlign(Align::Right);
    }
    d.addLine(QStringLiteral("Line28"), 90, 705, 14850, 705);
}

void CustomerSummaryByCategory::buildTotals(Section& f)
{
    f.setHeight(1185);
    f.addLine(QStringLiteral("Line8"), 90, 0, 14850, 0).setWeight(3);
    f.addLabel(QStringLiteral("Label46"), {90, 105, 1290, 360}, utf8("加工合計：")).setFontSize(12);
    // One total box per category, each filled by categoryCells_.writeTotals in the footer.
    for (int i = 0; i < query::kCostCategoryCount; ++i) {
        const CategoryColumn& c = kColumns[i];
        f.addTextBox(categoryTotalName(i), {c.totalLeft, c.totalTop, 945, 315}).setColor(kOrange).setAlign(Align::Right);
    }
    f.addLine(QStringLiteral("Line9"), 90, 540, 14850, 540);
    f.addLabel(QStringLiteral("Label71"), {90, 615, 780, 360}, utf8("筆數：")).setFontSize(12);
    // This box is unbound; format writes customerCount_ into it.
    f.addTextBox(QStringLiteral("txt筆數"), {855, 615, 870, 360}).setFontSize(12);
    f.addLabel(QStringLiteral("Label48"), {3585, 615, 1260, 360}, utf8("總價合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txtAMT_S"), {4830, 615, 1260, 360}, QStringLiteral("AMT1"))
        .setFontSize(12).setFormat("#,##0").setColor(kBlue).setAlign(Align::Right)
        .setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLabel(QStringLiteral("Label49"), {7965, 615, 1260, 360}, utf8("成本合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txtSUM_S"), {9210, 615, 1260, 360}, QStringLiteral("SUM"))
        .setFontSize(12).setFormat("#,##0").setColor(kPurple).setAlign(Align::Right)
        .setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLabel(QStringLiteral("Label50"), {12330, 615, 1260, 360}, utf8("利潤合計：")).setFontSize(12);
    f.addTextBox(QStringLiteral("txt利潤_S"), {13575, 615, 1260, 360}, utf8("利潤"))
        .setFontSize(12).setFormat("#,##0").setColor(kRed).setAlign(Align::Right)
        .setSummary(report::SummaryFunction::Sum, kGroup);
    f.addLine(QStringLiteral("Line10"), 90, 1065, 14850, 1065).setWeight(3);
}

const query::CategoryReadFailures& CustomerSummaryByCategory::readCategoryCosts()
{
    // The guard makes repeated calls return the stored failures without querying or binding again.
    if (!categoryCells_.isRead()) {
        query::SqlText sql;
        sql += "select CUST, SNAME, sum(AMT1) as AMT1, sum([SUM]) as [SUM], sum(利潤) as 利潤 "
               "from [Kelvora] ";
        sql += query::CriteriaClause({.form = query::ClauseForm::PerCustomer});
        // The rows are grouped by both CUST and SNAME, and category cells are looked up by CUST
        // alone.
        sql += " group by CUST, SNAME  order by CUST ";
        bindReportAtFirstRow(*this, sql);
        // The factory receives the connection and builds the per-customer category source from the
        // current criteria and shared values.
        categoryCells_.read(fields(), "CUST", [](db::Connection& connection) {
            return std::make_unique<query::CustomerCategorySource>(connection, query::criteria(),
                                                                   startup::shared());
        });
    }
    return categoryCells_.failures();
}

void CustomerSummaryByCategory::initialize() { readCategoryCosts(); }

void CustomerSummaryByCategory::reportStart()
{
    setPageSettings(*this, report::Orientation::Landscape, 400, 400, 500, 500);
    // Category totals and the customer count are cleared so that each run sums only its own rows.
    categoryCells_.resetTotals();
    customerCount_ = 0;
}

void CustomerSummaryByCategory::format(Section& section, const report::FormatInfo& info)
{
    Report::format(section, info);
    if (section.name() == kGroup) {
        titleBlock_.write(*this, info);
    } else if (section.kind() == report::SectionKind::Detail) {
        // The customer code as the row holds it, blanks included.
        categoryCells_.write(*this, textBox(QStringLiteral("txtCUST")).value());
        ++customerCount_;
    } else if (section.name() == QLatin1String("GroupFooter1")) {
        categoryCells_.writeTotals(*this);
        // The count is written, then cleared so that a later footer starts again from zero.
        textBox(utf8("txt筆數")).setText(values::plainNumber(customerCount_));
        customerCount_ = 0;
    }
}

std::unique_ptr<CustomerSummaryByCategory> makeRptKelvora6() { return std::make_unique<CustomerSummaryByCategory>(); }

}  // namespace kelvora::reports
