/*
 * Builds and fills rptKelvora13, a portrait summary with one line per customer and salesperson
 * pair. Lines are ranked by summed profit from highest down, and each shows its work-order count,
 * sales, cost, profit, margin percentage and rank. selection builds the grouped query and
 * initialize binds it. format writes the title block, then each line's margin and rank from the
 * current row, then the footer's margin from the summed boxes. rank_ and the margin basis are
 * reset in reportStart, so the ranking always starts from the first line printed.
 */
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"

#include "platform/values/value_text.h"
#include "query/query_criteria.h"
#include "reports/frame/column_captions.h"
#include "reports/frame/cost_report.h"
#include "reports/frame/layout_style.h"
#include "reports/frame/layout_text.h"
#include "reports/frame/margin_percent.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

using report::Align;
using report::Section;

namespace {

const QString kGroup = QStringLiteral("GroupHeader1");

}  // namespace

CustomerSummaryByProfit::CustomerSummaryByProfit() : Report(QStringLiteral("rptKelvora13"))
{
    setTitle(titleBlock_.heading());
    setPrintWidth(10890);
    // The row key is CUST and EMPNO, matching the grouping in selection, where one customer can
    // appear once per salesperson.
    setRowKey({"CUST", "EMPNO"});
    setDefaultFont(bodyFont(12));

    auto [title, totals] = addGroup(kGroup, QStringLiteral("GroupFooter1"));
    buildTitleBlock(title);
    buildDetail(detail());
    buildTotals(totals);
}

void CustomerSummaryByProfit::buildTitleBlock(Section& h)
{
    h.setHeight(1935).setRepeatOnEveryPage();
    h.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, 10695, 540}).setFont(kTitleFace, 20).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label1"), {4155, 555, 2565, 540}, utf8("成本分析總表"))
        .setFont(kTitleFace, 18).setAlign(Align::Center).setBorder();
    h.addLabel(QStringLiteral("Label29"), {8460, 840, 1260, 360}, utf8("頁       次：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld頁次"), {9720, 840, 1065, 360});
    h.addLabel(QStringLiteral("lbl工單日期"), {90, 1155, 1260, 360}, utf8("工單日期："));
    h.addTextBox(QStringLiteral("txt日期1"), {1350, 1155, 1035, 360}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl工單日期1"), {2385, 1155, 330, 360}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("txt日期2"), {2715, 1155, 1035, 360}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("Label25"), {8460, 1155, 1260, 360}, utf8("列表日期："));
    h.addTextBox(QStringLiteral("txt列印日期"), {9720, 1155, 1065, 360});
    h.addLine(QStringLiteral("Line21"), 90, 1485, 10785, 1485).setWeight(3);

    addColumnCaptions(h,
                      {{utf8("客             戶"), 90, 2295}, {utf8("筆數"), 2475, 720},
                       {utf8("總   價"), 3300, 1290},          {utf8("成   本"), 4725, 1290},
                       {utf8("毛   利"), 6135, 1350},          {utf8("毛利％"), 7590, 1125},
                       {utf8("名次"), 8820, 720},              {utf8("業 務 員"), 9615, 1170}},
                      1560, 360, 1920);
}

void CustomerSummaryByProfit::buildDetail(Section& d)
{
    d.setHeight(465);
    d.addTextBox(QStringLiteral("txtCUST"), {90, 90, 990, 360}, QStringLiteral("CUST"));
    d.addTextBox(QStringLiteral("txtSNAME"), {1110, 90, 1275, 360}, QStringLiteral("SNAME"));
    // The box is bound to the query's count(*) column, which is the number of source rows behind
    // the line.
    d.addTextBox(QStringLiteral("txt筆數"), {2475, 90, 720, 360}, utf8("筆數")).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtAMT"), {3300, 90, 1290, 360}, QStringLiteral("AMT1"))
        .setFormat("#,##0").setColor(kBlue).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txtSUM"), {4725, 90, 1290, 360}, QStringLiteral("SUM"))
        .setFormat("#,##0").setColor(kPurple).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txt利潤"), {6135, 90, 1350, 360}, utf8("利潤"))
        .setFormat("#,##0").setColor(kRed).setAlign(Align::Right);
    // The margin and rank boxes are unbound and are written in format.
    d.addTextBox(QStringLiteral("txt毛利率"), {7590, 90, 1125, 360}).setAlign(Align::Right);
    d.addTextBox(QStringLiteral("txt名次"), {8820, 90, 720, 360}).setAlign(Align::Center);
    d.addTextBox(QStringLiteral("Field2"), {9615, 90, 1170, 360}, QStringLiteral("NAME")).setAlign(Align::Center);
    d.addLine(QStringLiteral("Line22"), 90, 450, 10785, 450);
}

void CustomerSummaryByProfit::buildTotals(Section& f)
{
    f.setHeight(540);
    f.addLine(QStringLiteral("Line23"), 90, 0, 10785, 0).setWeight(3);
    f.addLabel(QStringLiteral("Label16"), {90, 120, 1260, 360}, utf8("合　　計："));
    // This counts the lines printed, that is customer and salesperson pairs, not distinct
    // customers.
    f.addTextBox(QStringLiteral("Field3"), {1350, 120, 585, 360}, QStringLiteral("CUST"))
        .setAlign(Align::Center).setSummary(report::SummaryFunction::Count, kGroup);
    f.addLabel(QStringLiteral("Label8"), {1935, 120, 360, 360}, utf8("筆"));
    f.addTextBox(QStringLiteral("txtAMT_S"), {3300, 120, 1290, 360}, QStringLiteral("AMT1"))
        .setFormat("#,##0").setColor(kBlue).setAlign(Align::Right).setSummary(report::SummaryFunction::Sum, kGroup);
    f.addTextBox(QStringLiteral("txtSUM_S"), {4725, 120, 1290, 360}, QStringLiteral("SUM"))
        .setFormat("#,##0").setColor(kPurple).setAlign(Align::Right).setSummary(report::SummaryFunction::Sum, kGroup);
    f.addTextBox(QStringLiteral("txt利潤_S"), {6135, 120, 1350, 360}, utf8("利潤"))
        .setFormat("#,##0").setColor(kRed).setAlign(Align::Right).setSummary(report::SummaryFunction::Sum, kGroup);
    // This box is unbound; format fills it from the summed profit and the summed basis.
    f.addTextBox(QStringLiteral("txt毛利率_S"), {7590, 120, 1125, 360}).setAlign(Align::Right);
    f.addLine(QStringLiteral("Line24"), 90, 495, 10785, 495).setWeight(3);
}

query::SqlText CustomerSummaryByProfit::selection()
{
    query::SqlText sql;
    sql += "select CUST, SNAME, sum(AMT1) as AMT1, sum([SUM]) as [SUM], sum(利潤) as 利潤, "
           "EMPNO, NAME, count(*) as 筆數 "
           "from [Kelvora] ";
    sql += query::CriteriaClause({.form = query::ClauseForm::PerCustomer});
    // Sorting by summed profit in descending order lets rank_ number the lines in print order.
    // Lines with equal profit are ordered by customer code.
    sql += " group by CUST, SNAME, EMPNO, NAME  order by sum(利潤) desc, CUST ";
    return sql;
}

void CustomerSummaryByProfit::initialize() { bindReportAtFirstRow(*this, selection()); }

void CustomerSummaryByProfit::reportStart()
{
    setPageSettings(*this, report::Orientation::Portrait, 400, 400, 500, 500);
    marginOnSales_ = marginOnSales(startup::shared());
    // The ranker is replaced with a fresh one so that a second run starts ranking again.
    rank_ = ProfitRank();
}

void CustomerSummaryByProfit::format(Section& section, const report::FormatInfo& info)
{
    Report::format(section, info);
    // The margin base column is sales (AMT1) when the margin is on sales, and cost (SUM)
    // otherwise.
    const char* base = marginOnSales_ ? "AMT1" : "SUM";
    if (section.name() == kGroup) {
        titleBlock_.write(*this, info);
    } else if (section.kind() == report::SectionKind::Detail) {
        const db::Recordset& row = fields();
        const double profit = row.field("利潤").toNumber();
        // The base is passed as text to the margin formatter, together with the line's profit.
        textBox(QStringLiteral("txt毛利率")).setText(summaryMarginPercentText(profit, row.field(base).toText()));
        // Each line gets its rank from the ranker in print order, based on its profit.
        textBox(QStringLiteral("txt名次")).setText(values::plainNumber(rank_.next(profit)));
    } else if (section.name() == QLatin1String("GroupFooter1")) {
        const double profit = textBox(utf8("txt利潤_S")).number();
        const QString baseBox = marginOnSales_ ? QStringLiteral("txtAMT_S") : QStringLiteral("txtSUM_S");
        // The footer margin uses the footer's summed profit and the summed sales or cost box, on
        // the same basis as the lines.
        textBox(utf8("txt毛利率_S")).setText(summaryMarginPercentText(profit, textBox(baseBox).value().toText()));
    }
}

std::unique_ptr<CustomerSummaryByProfit> makeRptKelvora13() { return std::make_unique<CustomerSummaryByProfit>(); }

}  // namespace kelvora::reports
