// The pages of the turnover summary, laid out over a work table written
// directly: year rows, grand totals, the heading on every page.
#include "platform/os/clock.h"
#include "platform/report/font_map.h"
#include "platform/report/text_painter.h"
#include "turnover/turnover_report.h"
#include "support/printed_words.h"
#include "turnover_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>

namespace kelvora::turnover {
namespace {

QString u(const char* text) { return QString::fromUtf8(text); }
// For example, box("Z", 3, "_S") gives "txtZ03_S": the month is padded to two digits with a zero.
QString box(const char* row, int month, const char* suffix = "")
{
    return QStringLiteral("txt%1%2%3").arg(QLatin1String(row)).arg(month, 2, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
}

// Inserts a year: months given as {month, sales, cost, profit}.
struct Month { int month; double sales, cost, profit; };
// Writes one row holding only the year, then one update per month that sets that month's P
// (sales), C (cost) and Q (profit) columns. Months that are not listed keep the table's defaults.
// The year is spliced in as text, so it must hold no quote.
void insertYear(const kelvora::test::TempDatabase& db, const std::string& year, std::initializer_list<Month> months)
{
    db.exec("insert into 營業額總表_暫存 (年度) values ('" + year + "')");
    for (const Month& m : months) {
        char column[3];
        // column holds two digits and the terminator: {5, …} gives "05", so the columns are P05,
        // C05 and Q05.
        std::snprintf(column, sizeof column, "%02d", m.month);
        db.exec("update 營業額總表_暫存 set P" + std::string(column) + " = " + std::to_string(m.sales) + ", C" +
                column + " = " + std::to_string(m.cost) + ", Q" + column + " = " + std::to_string(m.profit) +
                " where 年度 = '" + year + "'");
    }
}

// Year 112's months: the cases of the margins on either base.
const std::initializer_list<Month> kYear112 = {
    {1, 100, 90, 10},   {2, 300, 210, 90}, {3, 0, 5, -5},  {4, 40, 40, 0},   {5, 1200, 1050, 150},
    {6, 3, 2, 1},       {7, -40, -50, 10}, {8, 40, 50, -10}, {9, 8, 0, 8},
};

// Each case gets a fresh database with the suite's tables, a clock fixed at 2024-12-14 (the print
// date then reads 113/12/14), the years 099 to 113, and the administrator's settings.
class TurnoverReportTest : public ::testing::Test {
protected:
    TurnoverReportTest() : clock_(QDate(2024, 12, 14)) {}
    kelvora::test::TempDatabase db_;
    os::ScopedFixedClock clock_;
    query::QueryCriteria criteria_ = test::yearCriteria("099", "113");
    startup::SharedValues settings_ = test::administrator(db_);
};

TEST_F(TurnoverReportTest, YearRowsTotalsMarginsAndEmptyZeroCells)
{
    insertYear(db_, "112", kYear112);
    insertYear(db_, "099", {});
    struct Case {
        const char* option;
        std::array<const char*, 12> margins;
        const char* rowMargin;
    };
    // Each margin is profit over the base's absolute value, to two decimals with trailing zeros
    // dropped. On the sales base, month 2 is 90/300 = 30% and month 7 is 10/|-40| = 25%; month 3
    // has no sales and prints empty. On the cost base, month 3 is -5/5 = -100% and month 9 has no
    // cost and prints empty. The row margins are 254/1651 = 15.38% and 254/1397 = 18.18%. In these
    // cases, options 1 and -1 take sales as the base, and 0, empty and abc take cost.
    const Case cases[] = {
        // Sales base: row sales 1651, profit 254.
        {"1", {"10%", "30%", "", "0%", "12.5%", "33.33%", "25%", "-25%", "100%", "", "", ""}, "15.38%"},
        {"-1", {"10%", "30%", "", "0%", "12.5%", "33.33%", "25%", "-25%", "100%", "", "", ""}, "15.38%"},
        // Cost base: row cost 1397.
        {"0", {"11.11%", "42.86%", "-100%", "0%", "14.29%", "50%", "20%", "-20%", "", "", "", ""}, "18.18%"},
        {"", {"11.11%", "42.86%", "-100%", "0%", "14.29%", "50%", "20%", "-20%", "", "", "", ""}, "18.18%"},
        {"abc", {"11.11%", "42.86%", "-100%", "0%", "14.29%", "50%", "20%", "-20%", "", "", "", ""}, "18.18%"},
    };
    for (const Case& c : cases) {
        settings_.ProfitPercentOption = c.option;
        TurnoverSummaryReport report(criteria_, settings_);
        const report::PageModel& model = report.run();
        // Years in text order: 099 first.
        EXPECT_EQ(model.texts(u("txt年度")), QStringList({u("99 年"), u("112 年")})) << c.option;
        for (int m = 1; m <= 12; ++m) {
            // One Z box per year row, and 099's comes first.
            const QStringList z = model.texts(box("Z", m));
            ASSERT_EQ(z.size(), 2) << m;
            EXPECT_EQ(z[0], QString()) << "099 month " << m;
            EXPECT_EQ(z[1], u(c.margins[m - 1])) << "option " << c.option << " month " << m;
            // Year 099 holds only zeros, so its amount boxes print empty.
            for (const char* row : {"P", "C", "Q"}) EXPECT_EQ(model.texts(box(row, m))[0], QString());
        }
        // Year 099's totals are zero, so its row margin is empty.
        EXPECT_EQ(model.texts(u("txt毛利率總計")), QStringList({QString(), u(c.rowMargin)})) << c.option;
    }
    // Amounts: "#,##0", zero months empty, zero totals 0.
    TurnoverSummaryReport report(criteria_, settings_);
    const report::PageModel& model = report.run();
    // Unlike month cells, a zero total prints as 0.
    EXPECT_EQ(model.texts(u("txt總計")), QStringList({u("0"), u("1,651")}));
    EXPECT_EQ(model.texts(u("txt成本")), QStringList({u("0"), u("1,397")}));
    EXPECT_EQ(model.texts(u("txt毛利總計")), QStringList({u("0"), u("254")}));
    EXPECT_EQ(model.texts(box("P", 3))[1], QString());
    EXPECT_EQ(model.texts(box("C", 3))[1], u("5"));
    EXPECT_EQ(model.texts(box("Q", 3))[1], u("-5"));
    // Month 4's profit of 0 prints empty, while its margin shows 0%.
    EXPECT_EQ(model.texts(box("Q", 4))[1], QString());
    EXPECT_EQ(model.texts(box("P", 5))[1], u("1,200"));
    EXPECT_EQ(model.texts(box("C", 9))[1], QString());
    EXPECT_EQ(model.texts(box("P", 10))[1], QString());
}

// Sales sum to 100+1000+0+200+200-200+300 = 1600, cost to 1210 and profit to 390. On the
// administrator's sales base, 390/1600 = 24.375% prints as 24.38%. In month 1, 320/600 = 53.33%;
// in month 5, 150/1200 = 12.5%.
TEST_F(TurnoverReportTest, GrandTotalsSumEveryYearAndASecondRunCountsFromZero)
{
    insertYear(db_, "111", {{1, 100, 80, 20}, {5, 1000, 900, 100}, {7, 0, 30, -30}});
    insertYear(db_, "112", {{1, 200, 100, 100}, {5, 200, 150, 50}, {8, -200, -150, -50}});
    insertYear(db_, "113", {{1, 300, 100, 200}});
    TurnoverSummaryReport report(criteria_, settings_);
    const report::PageModel& model = report.run();
    const int last = model.pageCount() - 1;
    EXPECT_EQ(model.text(last, u("txt總計_S")), u("1,600"));
    EXPECT_EQ(model.text(last, u("txt成本_S")), u("1,210"));
    EXPECT_EQ(model.text(last, u("txt毛利總計_S")), u("390"));
    EXPECT_EQ(model.text(last, u("txt毛利率總計_S")), u("24.38%"));
    EXPECT_EQ(model.text(last, box("P", 1, "_S")), u("600"));
    EXPECT_EQ(model.text(last, box("Q", 1, "_S")), u("320"));
    EXPECT_EQ(model.text(last, box("Z", 1, "_S")), u("53.33%"));
    EXPECT_EQ(model.text(last, box("Z", 5, "_S")), u("12.5%"));
    EXPECT_EQ(model.text(last, box("P", 7, "_S")), QString());   // a zero month sum prints empty
    EXPECT_EQ(model.text(last, box("C", 7, "_S")), u("30"));
    EXPECT_EQ(model.text(last, box("Z", 7, "_S")), QString());   // zero base
    // In month 8, -50/|-200| gives -25%.
    EXPECT_EQ(model.text(last, box("Z", 8, "_S")), u("-25%"));   // negative base, negative profit
    EXPECT_EQ(model.text(last, box("Z", 12, "_S")), QString());
    // After run(), the run's sums and its page counter read zero.
    EXPECT_EQ(report.runSales(), 0);
    EXPECT_EQ(report.runCost(), 0);
    EXPECT_EQ(report.runProfit(), 0);
    EXPECT_EQ(report.pageCounter(), 0);

    // The next run, over a rebuilt table, prints its own totals only.
    db_.exec("delete from 營業額總表_暫存");
    insertYear(db_, "113", {{2, 50, 40, 10}});
    TurnoverSummaryReport next(criteria_, settings_);
    const report::PageModel& again = next.run();
    const int end = again.pageCount() - 1;
    EXPECT_EQ(again.text(end, u("txt總計_S")), u("50"));
    EXPECT_EQ(again.text(end, u("txt毛利總計_S")), u("10"));
    EXPECT_EQ(again.text(end, u("txt毛利率總計_S")), u("20%"));
    EXPECT_EQ(again.text(end, box("P", 1, "_S")), QString());

    // All years zero: empty month grid, 0 totals, empty margins.
    db_.exec("delete from 營業額總表_暫存");
    insertYear(db_, "113", {});
    TurnoverSummaryReport zero(criteria_, settings_);
    const report::PageModel& empty = zero.run();
    const int z = empty.pageCount() - 1;
    EXPECT_EQ(empty.text(z, u("txt總計_S")), u("0"));
    EXPECT_EQ(empty.text(z, u("txt成本_S")), u("0"));
    EXPECT_EQ(empty.text(z, u("txt毛利率總計_S")), QString());
    EXPECT_EQ(empty.text(z, box("P", 1, "_S")), QString());
}

TEST_F(TurnoverReportTest, HeadingOnEveryPageAlsoAboveTheGrandTotalsAlone)
{
    // Six years fill the first landscape page; the grand totals go to a second.
    for (int y = 108; y <= 113; ++y) insertYear(db_, std::to_string(y), {{1, 10, 5, 5}});
    // A customer with no salesperson prints as "C01 " with its trailing space.
    criteria_.CustomerFilter = "C01";
    TurnoverSummaryReport report(criteria_, settings_);
    const report::PageModel& model = report.run();
    ASSERT_EQ(model.pageCount(), 2);
    EXPECT_EQ(model.page(0).findTexts(u("txt年度")).size(), 6u);
    EXPECT_FALSE(model.contains(1, u("txt年度")));
    EXPECT_TRUE(model.contains(1, u("txt總計_S")));
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(model.text(page, u("txt公司名稱")), u("宏景彩色印刷有限公司"));
        EXPECT_EQ(model.text(page, u("Label1")), u("年度成本分析"));
        EXPECT_EQ(model.text(page, u("lbl日期")), u("工單年度："));
        EXPECT_EQ(model.text(page, u("txt日期1")), u("099"));
        EXPECT_EQ(model.text(page, u("txt日期2")), u("113"));
        EXPECT_EQ(model.text(page, u("txt客戶")), u("C01 "));
        EXPECT_EQ(model.text(page, u("txt印表日期")), u("113/12/14"));
        EXPECT_EQ(model.text(page, u("Label41")), u("一　月"));
        EXPECT_EQ(model.text(page, u("Label61")), u("總   計"));
        // Nothing in the model carries a page number box on any page.
        EXPECT_FALSE(model.contains(page, u("txt頁次")));   // counted, never printed
        // Landscape: on every page the paper is wider than it is tall.
        EXPECT_EQ(model.page(page).paper.width > model.page(page).paper.height, true);
    }
}

TEST_F(TurnoverReportTest, HeadingCaptionCustomerLineAndCompanyFollowTheRun)
{
    insertYear(db_, "112", {{1, 10, 5, 5}});
    struct Case {
        const char* completion;
        const char* delivery;
        int option;
        const char* customer;
        const char* salesperson;
        bool company;
        const char* caption;
        const char* customerLine;   // nullptr: not shown
    };
    // The caption follows the settings and YearDateOption as these four rows give it. The customer
    // line is the customer, a space and the salesperson. It appears only in the rows that have a
    // customer: a salesperson alone does not show it.
    const Case cases[] = {
        {"1", "1", 2, "C01", "S01", true, "完工年度：", "C01 S01"},
        {"", "1", 1, "", "S01", true, "送貨年度：", nullptr},
        {"", "", 1, "甲", "", false, "工單年度：", "甲 "},
        {"0", "0", 2, "", "", false, "結案年度：", nullptr},
    };
    for (const Case& c : cases) {
        settings_.UseCompletionDate = c.completion;
        settings_.UseDeliveryDate = c.delivery;
        criteria_.YearDateOption = c.option;
        criteria_.CustomerFilter = c.customer;
        criteria_.SalespersonFilter = c.salesperson;
        criteria_.PrintCompanyName = c.company;
        TurnoverSummaryReport report(criteria_, settings_);
        const report::PageModel& model = report.run();
        EXPECT_EQ(model.text(0, u("lbl日期")), u(c.caption));
        EXPECT_EQ(model.contains(0, u("txt公司名稱")), c.company) << c.caption;
        EXPECT_TRUE(model.contains(0, u("Label1")));
        EXPECT_EQ(model.contains(0, u("lbl客戶")), c.customerLine != nullptr) << c.caption;
        if (c.customerLine) EXPECT_EQ(model.text(0, u("txt客戶")), u(c.customerLine));
        else EXPECT_FALSE(model.contains(0, u("txt客戶")));
    }
}

// The row labels and the print date in the boxes the layout gives them,
// whole (condensed no further than the room at the box's sides takes), in
// the PDF; every box in 新細明體 11 pt.
TEST_F(TurnoverReportTest, WritesAPdfWithItsLabelsAndPrintDateWholeInTheirBoxes)
{
    insertYear(db_, "112", kYear112);
    TurnoverSummaryReport report(criteria_, settings_);
    // The PDF goes into the database's folder, so it is removed along with it.
    const QString path = QString::fromStdString(db_.folder()) + "/turnover.pdf";
    report.writePdf(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    const report::PageModel& model = report.pageModel();
    ASSERT_EQ(model.pageCount(), 1);
    const report::Page& page = model.page(0);
    // Box lefts are checked relative to Field1's, and the table gives them as if the label column
    // started at 90.
    const int left = page.findText(u("Field1"))->box.left;   // the label column, at 90 of the print width
    struct Box { const char* name; int left, width; const char* text; double points; };
    const Box boxes[] = {
        {"Field4", 90, 810, "(毛利率)", 11},
        {"Field6", 90, 810, "(毛利率)", 11},
        {"txt印表日期", 13650, 1020, "113/12/14", 12},
    };
    QProcess pdftotext;
    // With -bbox, pdftotext writes each word as an element with its box in points, which the loop
    // turns into twips.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        const report::TextItem* item = page.findText(u(b.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->box.left - left, b.left - 90);
        EXPECT_EQ(item->box.width, b.width);
        EXPECT_LE(item->box.right() - left, 14715 - 90);   // inside the print width
        EXPECT_EQ(item->font(), (report::FontSpec{u("新細明體"), b.points, false, false}));
        // The word in the PDF: whole, inside the box.
        const QRegularExpression word(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">%1</word>)re")
                                          .arg(QRegularExpression::escape(u(b.text))));
        bool found = false;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto w = it.next();
            const double xMin = w.captured(1).toDouble() * report::kTwipsPerPoint;
            const double xMax = w.captured(3).toDouble() * report::kTwipsPerPoint;
            const double yMid = (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2 * report::kTwipsPerPoint;
            // Field4 and Field6 print the same text, so only the word whose vertical middle lies
            // in this item's box is checked against it.
            if (yMid < item->box.top || yMid > item->box.bottom()) continue;
            found = true;
            // Inside the box less the room kept at its sides, condensed only
            // as far as that room takes ("(毛利率)" at 11 pt is 806 twips).
            const int roomLeft = item->style().roomLeft, roomRight = item->style().roomRight;
            // The 10 twips of slack take up rounding in the PDF coordinates.
            EXPECT_GE(xMin, item->box.left + roomLeft - 10);
            EXPECT_LE(xMax, item->box.right() - roomRight + 10);
            const QFontMetricsF metrics(report::makeFont(item->font(), report::kTwipsPerPoint));
            // The width expected is the text's natural advance, or the room inside the box when
            // that is narrower: the text is condensed to fit, never cut.
            EXPECT_NEAR(xMax - xMin,
                        std::min(metrics.horizontalAdvance(u(b.text)), double(b.width - roomLeft - roomRight)), 10);
        }
        EXPECT_TRUE(found);
    }
    for (const report::TextItem* t : page.findTexts(box("P", 1)))
        EXPECT_EQ(t->font(), (report::FontSpec{u("新細明體"), 11, false, false}));
}

// Long names in every text the summary prints and amounts of nine digits,
// read back from the PDF: every word inside its box, and neighbours' words
// never closer than the gap between neighbours.
TEST_F(TurnoverReportTest, EveryWordLiesInItsBoxAndNeighboursKeepTheGap)
{
    // Four years of nine-digit amounts, with long company, customer and salesperson names, put the
    // most text into every box.
    for (int y = 110; y <= 113; ++y)
        insertYear(db_, std::to_string(y), {{1, 987654321, 876543210, 111111111}, {2, -98765432, -87654321, -11111111},
                                            {6, 123456789, 23456789, 100000000}, {12, 555555555, 666666666, -111111111}});
    settings_.CompanyName = "宏景彩色印刷股份有限公司台北總廠暨桃園分廠與新竹分廠";
    criteria_.CustomerFilter = "日月光化妝品股份有限公司台北分公司暨高雄分公司";
    criteria_.SalespersonFilter = "歐陽志明德華";
    TurnoverSummaryReport report(criteria_, settings_);
    const QString path = QString::fromStdString(db_.folder()) + "/turnover_long.pdf";
    report.writePdf(path);
    const report::PageModel& model = report.pageModel();
    ASSERT_GT(model.pageCount(), 0);
    for (int i = 0; i < model.pageCount(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        // pdfPageWords counts pages from 1, and the model counts them from 0.
        const auto words = kelvora::test::placeWords(model.page(i), kelvora::test::pdfPageWords(path, i + 1));
        // Requiring more than 50 words stops an empty or unreadable page from passing with no
        // faults.
        EXPECT_GT(words.size(), 50u);
        for (const std::string& fault : kelvora::test::printFaults(words)) ADD_FAILURE() << fault;
    }
}

}  // namespace
}  // namespace kelvora::turnover
