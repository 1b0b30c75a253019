/*
 * Builds the layout of rptKelvora11 in code and fills its computed boxes while the report runs.
 * The constructor adds one group whose header holds the title block and the column captions, then
 * the detail line and the group footer with the totals, all three driven by the kColumns table.
 * initialize binds the report to the selected work orders in PO order, and reportStart sets the
 * page and reads the margin rule. format then writes the title block into each group header, the
 * quantity and margin into each detail row, and the margin of the totals into the footer.
 */
#include "reports/brief_cost_list/brief_cost_list.h"

#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "reports/frame/column_captions.h"
#include "reports/frame/cost_report.h"
#include "reports/frame/layout_style.h"
#include "reports/frame/layout_text.h"
#include "reports/frame/margin_percent.h"
#include "startup/format_amount.h"
#include "startup/shared_values.h"

namespace kelvora::reports {

using report::Align;
using report::Section;

namespace {

// The group header's name, which format compares against. The footer sums also run over this
// group.
const QString kGroup = QStringLiteral("GroupHeader1");

// One column of the list: its caption, its detail box and, for the three
// amounts, the total box under it in the footer.
struct Column {
    // Column headings, detail boxes and totals all follow kColumns from left to right.
    const char* caption;
    int left;
    int width;
    const char* box;
    // A null field leaves the detail box unbound, and format fills its text (txtQTY and txt毛利百分比).
    const char* field;
    // A null total means the column has no footer box.
    const char* total;
    // The right end of the caption's underline. It is mostly left + width, for example 90 + 1125 =
    // 1215.
    int underlineEnd;
};

// 毛利％ has a total box but no field, so its footer box is not summed; format computes its text from
// the summed sales and cost.
const Column kColumns[] = {
    {"工單單號", 90, 1125, "txtPO", "PO", nullptr, 1215},
    {"客     戶", 1245, 885, "txtSNAME", "SNAME", nullptr, 2130},
    {"印　　件　　名　　稱", 2160, 3720, "txtDESC", "DESC", nullptr, 5880},
    {"訂購數量", 5910, 945, "txtQTY", nullptr, nullptr, 6855},
    {"總      價", 6885, 1020, "txtAMT", "AMT1", "txtAMT_S", 7905},
    {"成      本", 7950, 1020, "txtSUM", "SUM", "txtSUM_S", 8970},
    {"毛      利", 9015, 1020, "txt利潤", "利潤", "txt利潤_S", 10035},
    {"毛利％", 10080, 645, "txt毛利百分比", nullptr, "txt毛利百分比總計", 10740},
};

// Colour of an amount column's detail and total boxes.
QColor columnColor(const Column& c)
{
    // The colour is picked by comparing the box name. txtAMT and txtPO are blue, txt利潤 is magenta,
    // txt毛利百分比 is red and every other column is black.
    const QString box = utf8(c.box);
    if (box == QLatin1String("txtAMT") || box == QLatin1String("txtPO")) return kBlue;
    if (box == utf8("txt利潤")) return kMagenta;
    if (box == utf8("txt毛利百分比")) return kRed;
    return Qt::black;
}

}  // namespace

BriefCostList::BriefCostList() : Report(QStringLiteral("rptKelvora11"))
{
    setTitle(titleBlock_.heading());
    setPrintWidth(10815);
    setRowKey({"PO"});
    setDefaultFont(bodyFont(10));

    // addGroup returns the header and footer sections. GroupFooter1 is the name format checks to
    // find the footer.
    auto [title, totals] = addGroup(kGroup, QStringLiteral("GroupFooter1"));
    buildTitleBlock(title);
    buildDetail(detail());
    buildTotals(totals);
}

void BriefCostList::buildTitleBlock(Section& h)
{
    // The header repeats on every page, so the captions appear above each page's rows.
    h.setHeight(1875).setRepeatOnEveryPage();
    h.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, 10665, 540}).setFont(kTitleFace, 20).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label1"), {4095, 555, 2640, 540}, utf8("成本分析簡表"))
        .setFont(kTitleFace, 18).setAlign(Align::Center).setBorder();

    h.addLabel(QStringLiteral("lbl毛利"), {90, 855, 1050, 315}, utf8("毛利(％)："));
    h.addTextBox(QStringLiteral("fld毛利"), {1140, 855, 630, 315}).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label25"), {1770, 855, 270, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld毛利1"), {2040, 855, 630, 315}).setAlign(Align::Center);
    h.addLabel(QStringLiteral("Label29"), {8880, 855, 1050, 315}, utf8("頁　　次：")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("fld頁次"), {9915, 855, 795, 315});

    h.addLabel(QStringLiteral("lbl工單日期"), {90, 1155, 1065, 315}, utf8("工單日期："));
    h.addTextBox(QStringLiteral("txt日期1"), {1140, 1155, 780, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("lbl工單日期1"), {1905, 1155, 255, 315}, utf8("～")).setAlign(Align::Center);
    h.addTextBox(QStringLiteral("txt日期2"), {2160, 1155, 780, 315}).setAlign(Align::Center).setFormat("###/##/##");
    h.addLabel(QStringLiteral("Label55"), {8880, 1155, 1035, 315}, utf8("列表日期："));
    h.addTextBox(QStringLiteral("txt列印日期"), {9915, 1155, 900, 315});

    h.addLine(QStringLiteral("Line21"), 90, 1470, 10755, 1470);
    h.addLine(QStringLiteral("Line22"), 90, 1515, 10755, 1515);

    std::vector<ColumnCaption> captions;
    for (const Column& c : kColumns) captions.push_back({utf8(c.caption), c.left, c.width, c.underlineEnd});
    addColumnCaptions(h, captions, 1575, 270, 1860);
}

void BriefCostList::buildDetail(Section& d)
{
    d.setHeight(600);
    for (const Column& c : kColumns) {
        // Only the product name gets a two-line box (480 instead of 270). That fits the 600-high
        // detail section, above the rule at 585.
        const bool twoLines = utf8(c.box) == QLatin1String("txtDESC");
        report::TextBox& box = d.addTextBox(utf8(c.box), {c.left, 45, c.width, twoLines ? 480 : 270},
                                            c.field ? utf8(c.field) : QString());
        box.setFontSize(11).setColor(columnColor(c));
        // The four total-bearing columns and the quantity are right-aligned.
        if (c.total || utf8(c.box) == QLatin1String("txtQTY")) box.setAlign(Align::Right);
        // The #,##0 format applies only to columns with both a field and a total: AMT1, SUM and
        // 利潤.
        if (c.total && c.field) box.setFormat("#,##0");
    }
    d.addLine(QStringLiteral("Line23"), 105, 585, 10770, 585);
}

void BriefCostList::buildTotals(Section& f)
{
    // A new page follows the footer.
    f.setHeight(540).setNewPage(report::NewPage::After);
    f.addLabel(QStringLiteral("Label16"), {90, 60, 1260, 270}, utf8("合        計：")).setFontSize(12).setAlign(Align::Center);
    for (const Column& c : kColumns) {
        // This leaves four footer boxes: txtAMT_S, txtSUM_S, txt利潤_S and txt毛利百分比總計.
        if (!c.total) continue;
        report::TextBox& box = f.addTextBox(utf8(c.total), {c.left, 60, c.width, 285}, c.field ? utf8(c.field) : QString());
        box.setFontSize(11).setColor(columnColor(c)).setAlign(Align::Right);
        // The sums run over kGroup. The margin total has no field, so it gets no summary.
        if (c.field) box.setFormat("#,##0").setSummary(report::SummaryFunction::Sum, kGroup);
    }
    f.addLine(QStringLiteral("Line24"), 90, 435, 10755, 435);
    f.addLine(QStringLiteral("Line25"), 90, 480, 10755, 480);
}

void BriefCostList::initialize()
{
    query::SqlText sql;
    sql += "select * from [Kelvora] ";
    sql += query::CriteriaClause({.capitalCodeAnd = true});
    // The PO order matches the row key set in the constructor.
    sql += " order by PO ";
    bindReportAtFirstRow(*this, sql);
}

void BriefCostList::reportStart()
{
    // The second margin figure is 500 when the company name is printed and 200 when it is not.
    const bool company = query::criteria().PrintCompanyName;
    setPageSettings(*this, report::Orientation::Portrait, 400, company ? 500 : 200, 400, 400);
    // The rule is read again at each run's start. Both the detail and the footer margin use it.
    marginOnSales_ = marginOnSales(startup::shared());
}

void BriefCostList::format(Section& section, const report::FormatInfo& info)
{
    // The base formatting runs first, and then this method overwrites the computed boxes.
    Report::format(section, info);
    if (section.name() == kGroup) {
        titleBlock_.write(*this, info);
    } else if (section.kind() == report::SectionKind::Detail) {
        const db::Recordset& row = fields();
        // txtQTY has no field, so its text is always FormatAmount of the row's raw QTY text.
        textBox(QStringLiteral("txtQTY")).setText(startup::FormatAmount(row.field("QTY").toText()));
        textBox(QStringLiteral("txt毛利百分比"))
            .setText(marginPercentText(row.field("AMT1"), row.field("SUM"), marginOnSales_));
    } else if (section.name() == QLatin1String("GroupFooter1")) {
        // The footer margin comes from the summed sales and cost, not from the row margins. For
        // example, rows of 100/80 and 300/150 give the margin of 400 against 230.
        const double sales = textBox(QStringLiteral("txtAMT_S")).number();
        const double cost = textBox(QStringLiteral("txtSUM_S")).number();
        textBox(QStringLiteral("txt毛利百分比總計")).setText(marginPercentText(sales, cost, marginOnSales_));
    }
}

// The factory for the report choice; the caller owns the returned report.
std::unique_ptr<BriefCostList> makeRptKelvora11() { return std::make_unique<BriefCostList>(); }

}  // namespace kelvora::reports
