/*
 * Lays out and fills the yearly cost-analysis summary. The constructor builds a heading that
 * repeats on every page, a four-row block per year in the detail section and a grand-total block
 * in the group footer, all on one column grid. initialize() gives the report either the rows
 * handed over by the rebuild or a fresh statement over the connection string. format() sends each
 * section to formatHeading, formatYear or formatGrandTotals before the base formatting. formatYear
 * adds each year's months into row totals and run totals; formatGrandTotals writes the run totals
 * and then clears them.
 */
#include "turnover/turnover_report.h"

#include "platform/values/value_text.h"
#include "startup/roc_dates.h"
#include "turnover/margin_text.h"
#include "turnover/turnover_table.h"

#include <QColor>
#include <array>

namespace kelvora::turnover {

using report::Align;
using report::Section;
using report::TextBox;

namespace {

// The grid the heading, the year rows and the grand totals share.
constexpr int kLabelLeft = 90, kLabelWidth = 810;
constexpr int kMonthWidth = 990;
constexpr int kTotalLeft = 13365, kTotalWidth = 1305;
constexpr int kRight = 14670;
// Month 1 starts at 945 and month 12 at 945 + 11 x 1035 = 12330, ending at 13320. That leaves the
// same 45 gap before the total column at 13365, whose right edge is kRight = 13365 + 1305 = 14670.
constexpr int monthLeft(int month) { return 945 + (month - 1) * 1035; }

// Tops of the four rows of a block, every box 270 high.
constexpr int kSalesTop = 90, kCostTop = 390, kProfitTop = 765, kMarginTop = 1065;
// Row spans: sales 90 to 360, cost 390 to 660, profit 765 to 1035, margin 1065 to 1335. All of
// them fit the detail height of 1410.
constexpr int kRowHeight = 270;

// Row colours: sales black, cost red, profit blue, margin orange. The year label is purple.
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kOrange(192, 64, 0);
const QColor kPurple(192, 0, 192);

const QString kMing = QStringLiteral("新細明體");
const QString kKai = QStringLiteral("標楷體");
// Amounts print with thousands grouping and no decimals.
const char* const kAmountFormat = "#,##0";

// Builds a month box or field name with the month padded to two digits: ("txtP", 3, "_S") gives
// "txtP03_S". The prefix goes through Latin-1, so it must stay ASCII.
QString monthName(const char* row, int month, const QString& suffix = {})
{
    return QString::fromLatin1(row) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + suffix;
}

QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Only stores the criteria, the settings and the handed-over rows. Nothing is read from the
// database until initialize().
TurnoverSummaryReport::TurnoverSummaryReport(const query::QueryCriteria& criteria,
                                             const startup::SharedValues& settings,
                                             std::optional<db::Recordset> builtRows)
    : Report(QStringLiteral("年度成本分析")),
      criteria_(criteria),
      settings_(settings),
      builtRows_(std::move(builtRows))
{
    setPrintWidth(14715);
    setRowKey({"年度"});
    setDefaultFont({kMing, 11, false, false});
    // format() matches these two names, and the grand totals' summaries name GroupHeader1, so a
    // rename must change every use.
    auto [heading, totals] = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    buildHeading(heading);
    buildYearRows(detail());
    buildGrandTotals(totals);
}

void TurnoverSummaryReport::buildHeading(Section& heading)
{
    // The height 2040 leaves room for the caption underlines at 2025.
    heading.setHeight(2040).setRepeatOnEveryPage();

    // formatHeading fills this box with CompanyName and hides it when the criteria ask for no
    // company name.
    heading.addTextBox(QStringLiteral("txt公司名稱"), {90, 0, 14580, 540}).setFont(kKai, 20).setAlign(Align::Center);
    heading.addLabel(QStringLiteral("Label1"), {6120, 540, 2520, 540}, u("年度成本分析"))
        .setFont(kKai, 18).setAlign(Align::Center).setBorder();
    // The page label and box stay hidden, although formatHeading still writes the page counter
    // into the box.
    heading.addLabel(QStringLiteral("Label29"), {12690, 870, 1080, 270}, u("頁　　次："))
        .setFont(kMing, 10).setVisible(false);
    heading.addTextBox(QStringLiteral("txt頁次"), {13770, 870, 540, 270}).setFont(kMing, 10).setVisible(false);

    // No caption is set here; formatHeading sets it to the year basis.
    heading.addLabel(QStringLiteral("lbl日期"), {90, 1305, 1260, 360}).setFont(kMing, 12);
    heading.addTextBox(QStringLiteral("txt日期1"), {1350, 1305, 450, 360}).setFont(kMing, 12).setAlign(Align::Center);
    heading.addLabel(QStringLiteral("Label63"), {1800, 1305, 360, 360}, u("～")).setFont(kMing, 12).setAlign(Align::Center);
    heading.addTextBox(QStringLiteral("txt日期2"), {2160, 1305, 450, 360}).setFont(kMing, 12).setAlign(Align::Center);
    // Shown only when CustomerFilter is not empty; formatHeading then writes the customer and
    // salesperson filters into the box.
    heading.addLabel(QStringLiteral("lbl客戶"), {2880, 1305, 1260, 360}, u("客戶名稱："))
        .setFont(kMing, 12).setVisible(false);
    heading.addTextBox(QStringLiteral("txt客戶"), {4140, 1305, 5040, 360}).setFont(kMing, 12).setVisible(false);
    heading.addLabel(QStringLiteral("Label67"), {10530, 1305, 1320, 360}, u("單位：千元")).setFont(kMing, 12);
    heading.addLabel(QStringLiteral("Label9"), {12390, 1305, 1260, 360}, u("印表日期：")).setFont(kMing, 12);
    heading.addTextBox(QStringLiteral("txt印表日期"), {13650, 1305, 1020, 360}).setFont(kMing, 12);

    // Two rules 30 apart form a double line under the heading.
    heading.addLine(QStringLiteral("Line21"), 90, 1635, kRight, 1635);
    heading.addLine(QStringLiteral("Line48"), 90, 1665, kRight, 1665);

    // Column captions and their underlines: the label column, twelve months, the total.
    struct Caption { const char* label; const char* text; const char* line; };
    static const std::array<Caption, 14> captions{{
        {"Label45", "年度", "Line27"},
        {"Label41", "一　月", "Line24"}, {"Label35", "二　月", "Line10"}, {"Label53", "三　月", "Line34"},
        {"Label52", "四　月", "Line33"}, {"Label55", "五　月", "Line36"}, {"Label54", "六　月", "Line35"},
        {"Label57", "七　月", "Line38"}, {"Label56", "八　月", "Line37"}, {"Label58", "九　月", "Line39"},
        {"Label60", "十　月", "Line41"}, {"Label59", "十一月", "Line40"}, {"Label62", "十二月", "Line43"},
        {"Label61", "總   計", "Line42"},
    }};
    // Index 0 is the label column, 13 is the total column, and 1 to 12 are months placed by
    // monthLeft. For example, i = 2 gives left 1980 and width 990.
    for (int i = 0; i < 14; ++i) {
        const int left = i == 0 ? kLabelLeft : i == 13 ? kTotalLeft : monthLeft(i);
        const int width = i == 0 ? kLabelWidth : i == 13 ? kTotalWidth : kMonthWidth;
        heading.addLabel(u(captions[i].label), {left, 1725, width, 270}, u(captions[i].text))
            .setFont(kMing, 11).setAlign(Align::Center);
        heading.addLine(u(captions[i].line), left, 2025, left + width, 2025);
    }
}

namespace {

// One block of four rows: the label column, twelve month boxes per row and
// the total column. The grand totals' month boxes sum their columns over
// the whole run.
struct BlockNames {
    QString suffix;            // "" or "_S"
    QString salesLabel;        // txt年度 (bound) or Label19 "總計"
    QString costLabel;         // Label64 / Label65
    int costLabelTop;
    QString profitLabel;       // Field1 / Field2
    QString marginLabel;       // Field4 / Field6
};

// `summary` picks a fixed "總計" label instead of the bound year box, and adds Sum summaries to the
// amount boxes.
void buildBlock(Section& section, const BlockNames& names, bool summary)
{
    auto rowLabel = [&](TextBox& box, const QColor& color) {
        box.setFont(kMing, 11).setAlign(Align::Center).setColor(color);
    };
    if (summary) {
        section.addLabel(names.salesLabel, {kLabelLeft, kSalesTop, kLabelWidth, kRowHeight}, u("總計"))
            .setFont(kMing, 11).setAlign(Align::Center).setColor(kBlack);
    } else {
        // Bound to the 年度 column; formatYear later rewrites its text with " 年".
        rowLabel(section.addTextBox(names.salesLabel, {kLabelLeft, kSalesTop, kLabelWidth, kRowHeight},
                                    QStringLiteral("年度")),
                 kPurple);
    }
    section.addLabel(names.costLabel, {kLabelLeft, names.costLabelTop, kLabelWidth, kRowHeight}, u("成本"))
        .setFont(kMing, 11).setAlign(Align::Center).setColor(kRed);
    TextBox& profitLabel = section.addTextBox(names.profitLabel, {kLabelLeft, kProfitTop, kLabelWidth, kRowHeight});
    rowLabel(profitLabel, kBlue);
    // The profit and margin captions are text boxes with fixed text, coloured like their rows.
    profitLabel.setText(u("(毛利)"));
    TextBox& marginLabel = section.addTextBox(names.marginLabel, {kLabelLeft, kMarginTop, kLabelWidth, kRowHeight});
    rowLabel(marginLabel, kOrange);
    marginLabel.setText(u("(毛利率)"));

    struct Row { const char* prefix; int top; QColor color; bool amount; };
    const std::array<Row, 4> rows{{
        {"P", kSalesTop, kBlack, true}, {"C", kCostTop, kRed, true},
        {"Q", kProfitTop, kBlue, true}, {"Z", kMarginTop, kOrange, false},
    }};
    // Each box is named "txt" + column + suffix, for example txtQ07_S. Only the three amount rows
    // are bound to their columns; the margin row Z gets no field and no format, and writeMargins
    // fills it with text.
    for (const Row& row : rows) {
        for (int month = 1; month <= 12; ++month) {
            const QString field = monthName(row.prefix, month);
            TextBox& box = section.addTextBox(QStringLiteral("txt") + field + names.suffix,
                                              {monthLeft(month), row.top, kMonthWidth, kRowHeight},
                                              row.amount ? field : QString());
            box.setFont(kMing, 11).setAlign(Align::Right).setColor(row.color);
            if (row.amount) {
                box.setFormat(kAmountFormat);
                // Only the grand-total month boxes get a summary, named by the group header.
                if (summary) box.setSummary(report::SummaryFunction::Sum, QStringLiteral("GroupHeader1"));
            }
        }
    }
    // The total boxes are unbound, and formatYear and formatGrandTotals set their values. They
    // take their colour from rows[i], so both arrays must keep the same order.
    const std::array<std::pair<const char*, int>, 4> totals{{
        {"txt總計", kSalesTop}, {"txt成本", kCostTop}, {"txt毛利總計", kProfitTop}, {"txt毛利率總計", kMarginTop},
    }};
    for (int i = 0; i < 4; ++i) {
        TextBox& box = section.addTextBox(u(totals[i].first) + names.suffix,
                                          {kTotalLeft, totals[i].second, kTotalWidth, kRowHeight});
        box.setFont(kMing, 11).setAlign(Align::Right).setColor(rows[i].color);
        // The margin total gets text from marginText, so it has no number format.
        if (i < 3) box.setFormat(kAmountFormat);
    }
}

}  // namespace

void TurnoverSummaryReport::buildYearRows(Section& detail)
{
    detail.setHeight(1410);
    // Month boxes are named by their column: P01 -> txtP01.
    buildBlock(detail, {QString(), QStringLiteral("txt年度"), QStringLiteral("Label64"), 405,
                        QStringLiteral("Field1"), QStringLiteral("Field4")},
               false);
    // The dashed line at 705 falls between the cost row (ends 660) and the profit row (starts
    // 765).
    detail.addLine(QStringLiteral("Line45"), 945, 705, kRight, 705).setStyle(report::LineStyle::Dash);
    detail.addLine(QStringLiteral("Line44"), 90, 1395, kRight, 1395);
}

void TurnoverSummaryReport::buildGrandTotals(Section& totals)
{
    // Each grand-total block ends its page.
    totals.setHeight(1485).setNewPage(report::NewPage::After);
    // The cost caption sits at 390 here but at 405 in the year rows.
    buildBlock(totals, {QStringLiteral("_S"), QStringLiteral("Label19"), QStringLiteral("Label65"), kCostTop,
                        QStringLiteral("Field2"), QStringLiteral("Field6")},
               true);
    totals.addLine(QStringLiteral("Line47"), 90, 15, kRight, 15);
    totals.addLine(QStringLiteral("Line46"), 945, 690, kRight, 690).setStyle(report::LineStyle::Dash);
    totals.addLine(QStringLiteral("Line49"), 90, 1395, kRight, 1395);
    totals.addLine(QStringLiteral("Line50"), 90, 1425, kRight, 1425);
}

void TurnoverSummaryReport::initialize()
{
    // The handed-over rows are moved in once and then released. A later initialize on the same
    // object reads through kTurnoverRowsStatement instead, with ";" added after the connection
    // string.
    if (builtRows_) {
        setRecordset(std::move(*builtRows_));
        builtRows_.reset();
    } else {
        setDataSource(settings_.ConnectionString + ";", kTurnoverRowsStatement);
    }
}

void TurnoverSummaryReport::reportStart()
{
    pageSettings().orientation = report::Orientation::Landscape;
    // Margins are in the report's own units, the same as the layout coordinates.
    pageSettings().margins = {400, 500, 400, 200};   // left, top, right, bottom
}

void TurnoverSummaryReport::format(Section& section, const report::FormatInfo& info)
{
    // The report's own filling runs first, then the base class formats the same section.
    if (section.name() == QLatin1String("GroupHeader1")) formatHeading();
    else if (section.kind() == report::SectionKind::Detail) formatYear();
    else if (section.name() == QLatin1String("GroupFooter1")) formatGrandTotals();
    Report::format(section, info);
}

void TurnoverSummaryReport::formatHeading()
{
    // The company box is only ever hidden here; nothing on this object shows it again.
    if (!criteria_.PrintCompanyName) textBox(QStringLiteral("txt公司名稱")).setVisible(false);
    // Counts heading formats. The heading repeats on every page, and formatGrandTotals resets the
    // count to 0.
    ++pageCounter_;
    textBox(QStringLiteral("txt公司名稱")).setText(settings_.CompanyName);

    // The year basis, by the same rule that chose the rebuild's year column.
    const char* basis = settings_.UseCompletionDate == "1"   ? "完工年度："
                        : settings_.UseDeliveryDate == "1"   ? "送貨年度："
                        : criteria_.YearDateOption == 1      ? "工單年度："
                                                             : "結案年度：";
    label(QStringLiteral("lbl日期")).setCaption(basis);
    textBox(QStringLiteral("txt日期1")).setText(criteria_.RangeFrom);
    textBox(QStringLiteral("txt日期2")).setText(criteria_.RangeTo);

    if (!criteria_.CustomerFilter.empty()) {
        label(QStringLiteral("lbl客戶")).setVisible(true);
        textBox(QStringLiteral("txt客戶")).setVisible(true)
            .setText(criteria_.CustomerFilter + " " + criteria_.SalespersonFilter);
    }
    // Today's date from GetRocToday, written through the "###/##/##" mask.
    textBox(QStringLiteral("txt印表日期")).setText(values::formatText(startup::GetRocToday(), "###/##/##"));
    textBox(QStringLiteral("txt頁次")).setText(values::plainNumber(pageCounter_));
}

bool TurnoverSummaryReport::marginsOnSales() const
{
    // Any nonzero numeric value of ITEM18 makes sales the margin base; otherwise cost is the base.
    return values::numericValue(settings_.ProfitPercentOption) != 0;
}

void TurnoverSummaryReport::writeMargins(const QString& suffix, const QString& totalBase,
                                         const QString& totalProfit, const QString& totalMargin)
{
    // For month 4 this reads txtP04 (or txtC04) and txtQ04, then writes txtZ04. marginText leaves
    // the text empty when the base is 0.
    const char* base = marginsOnSales() ? "txtP" : "txtC";
    for (int month = 1; month <= 12; ++month) {
        const double b = textBox(monthName(base, month, suffix)).number();
        const double q = textBox(monthName("txtQ", month, suffix)).number();
        textBox(monthName("txtZ", month, suffix)).setText(marginText(q, b));
    }
    const double b = textBox(totalBase).number();
    const double q = textBox(totalProfit).number();
    textBox(totalMargin).setText(marginText(q, b));
}

// Blanks the amount boxes whose number is 0. The callers run it after writeMargins, because the
// margins read these numbers first.
void TurnoverSummaryReport::emptyZeroMonths(const QString& suffix)
{
    for (const char* row : {"txtP", "txtC", "txtQ"}) {
        for (int month = 1; month <= 12; ++month) {
            TextBox& box = textBox(monthName(row, month, suffix));
            if (box.number() == 0) box.setText(QString());
        }
    }
}

void TurnoverSummaryReport::formatYear()
{
    TextBox& year = textBox(QStringLiteral("txt年度"));
    // The stored year goes through a number, so "113" prints as "113 年".
    year.setText(values::plainNumber(values::numericValue(year.value().toText())) + " 年");

    // Sums the numbers shown in the twelve month boxes of one row.
    auto rowSum = [this](const char* row) {
        double sum = 0;
        for (int month = 1; month <= 12; ++month) sum += textBox(monthName(row, month)).number();
        return sum;
    };
    const double rowSales = rowSum("txtP");
    runSales_ += rowSales;
    const double rowCost = rowSum("txtC");
    runCost_ += rowCost;
    const double rowProfit = rowSum("txtQ");
    runProfit_ += rowProfit;

    // The row totals are what writeMargins uses for the year's total margin.
    textBox(QStringLiteral("txt總計")).setValue(rowSales);
    textBox(QStringLiteral("txt成本")).setValue(rowCost);
    textBox(QStringLiteral("txt毛利總計")).setValue(rowProfit);

    writeMargins(QString(), marginsOnSales() ? QStringLiteral("txt總計") : QStringLiteral("txt成本"),
                 QStringLiteral("txt毛利總計"), QStringLiteral("txt毛利率總計"));
    emptyZeroMonths(QString());
}

void TurnoverSummaryReport::formatGrandTotals()
{
    // These are the sums formatYear built up over every year row of the run.
    textBox(QStringLiteral("txt總計_S")).setValue(runSales_);
    textBox(QStringLiteral("txt成本_S")).setValue(runCost_);
    textBox(QStringLiteral("txt毛利總計_S")).setValue(runProfit_);

    writeMargins(QStringLiteral("_S"), marginsOnSales() ? QStringLiteral("txt總計_S") : QStringLiteral("txt成本_S"),
                 QStringLiteral("txt毛利總計_S"), QStringLiteral("txt毛利率總計_S"));
    emptyZeroMonths(QStringLiteral("_S"));

    // A run that reused this object would count its pages and totals afresh.
    pageCounter_ = 0;
    runSales_ = runCost_ = runProfit_ = 0;
}

}  // namespace kelvora::turnover
