// rptKelvora13, the customer summary ranked by profit: grouping by customer
// and salesperson, the ranks, the margins and the totals.
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "report_layouts_fixture.h"
#include "reports/register_reports.h"
#include "support/pdf_reading.h"
#include "support/when_modal_opens.h"

#include <QPrintDialog>
#include <QSpinBox>
#include <QPrinter>
#include <QTemporaryDir>

namespace kelvora::reports::layouts {
namespace {

// ProfitRank.next is fed the profits in list order; an equal or lower profit moves the rank on by
// one, and a higher one repeats the rank before.
TEST(ProfitRankTest, RanksRunDownTheListAndAHigherProfitKeepsTheRankBefore)
{
    struct Case { std::vector<double> profits; std::vector<int> ranks; };
    const Case cases[] = {
        {{-50}, {1}},
        {{300, 200, 200, 100}, {1, 2, 3, 4}},
        {{300, 0, 50, -10}, {1, 2, 2, 3}},   // 50 reads higher than the remembered 0
    };
    for (const Case& c : cases) {
        // A fresh ProfitRank for each case, so each list starts again at rank 1.
        ProfitRank rank;
        std::vector<int> got;
        for (double p : c.profits) got.push_back(rank.next(p));
        EXPECT_EQ(got, c.ranks);
    }
}

// Each test runs rptKelvora13 under the summary choice through runSummary.
class CustomerSummaryByProfitTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        screen.s.reportChoice = query::choice::Summary;
    }
    const report::PageModel& runSummary() { return run("rptKelvora13", makeRptKelvora13); }
};

// Lines are ranked by profit, highest first; the three lines at 300 take ranks 1, 2 and 3 in
// customer code order, and C1 appears twice because it has two salespeople.
TEST_F(CustomerSummaryByProfitTest, OneLinePerCustomerAndSalespersonRankedByProfit)
{
    order({.po = "W1", .cust = "C1", .empNo = "S1", .amt1 = "1000", .cost = "800"});   // C1/S1: 200 + 100 = 300
    order({.po = "W2", .cust = "C1", .empNo = "S1", .amt1 = "500", .cost = "400"});
    order({.po = "W3", .cust = "C1", .empNo = "S2", .amt1 = "100", .cost = "150"});    // C1/S2: -50
    order({.po = "W4", .cust = "C3", .empNo = "S2", .amt1 = "900", .cost = "600"});    // C3/S2: 300
    order({.po = "W5", .cust = "C2", .empNo = "S1", .amt1 = "400", .cost = "100"});    // C2/S1: 300
    runSummary();

    // Equal profits: consecutive ranks, the lower customer code first.
    EXPECT_EQ(all("txtCUST"), "C1|C2|C3|C1");
    EXPECT_EQ(all("txtSNAME"), "Acme|Best|Cole|Acme");
    EXPECT_EQ(all("Field2"), "Ann|Ann|Bob|Bob");
    EXPECT_EQ(all("txt筆數"), "2|1|1|1");
    EXPECT_EQ(all("txtAMT"), "1,500|400|900|100");
    EXPECT_EQ(all("txt利潤"), "300|300|300|-50");
    EXPECT_EQ(all("txt名次"), "1|2|3|4");
    // On sales: 300/1500, 300/400, 300/900, -50/100.
    EXPECT_EQ(all("txt毛利率"), "20|75|33.33|-50");
    // Field3 counts the lines, not the work orders: 4 lines for 5 orders.
    EXPECT_EQ(all("Field3"), "4");
    // Totals: sales 1000 + 500 + 100 + 900 + 400 = 2900, cost 800 + 400 + 150 + 600 + 100 = 2050,
    // profit 850.
    EXPECT_EQ(all("txtAMT_S"), "2,900");
    EXPECT_EQ(all("txtSUM_S"), "2,050");
    EXPECT_EQ(all("txt利潤_S"), "850");
    EXPECT_EQ(all("txt毛利率_S"), "29.31");   // 850 / 2900
    writePdf("customer_summary_by_profit.pdf");
}

// Salesperson, code range, profit range and the completed-only switch are set, yet C2 (salesperson
// S2, code Q9, a loss of 200) still prints.
TEST_F(CustomerSummaryByProfitTest, IgnoresTheCriteriaItDoesNotUse)
{
    order({.po = "W1", .cust = "C1", .empNo = "S1", .amt1 = "1000", .cost = "800", .code = "P1"});
    order({.po = "W2", .cust = "C2", .empNo = "S2", .amt1 = "1000", .cost = "1200", .code = "Q9"});
    screen.s.salesperson = "S1";
    screen.s.codeFrom = "P1";
    screen.s.codeTo = "P1";
    screen.s.profitFrom = "0";
    screen.s.profitTo = "100";
    screen.s.onlyCompleted = true;
    runSummary();
    EXPECT_EQ(all("txtCUST"), "C1|C2");
}

// With option "0" the margin is taken on cost: W1's zero cost prints 0, W2 is (700 - 800) / 800 =
// -12.5%, and the total is (1700 - 800) / 800 = 112.5%.
TEST_F(CustomerSummaryByProfitTest, ZeroBasesAndMarginOnCost)
{
    startup::shared().ProfitPercentOption = "0";
    order({.po = "W1", .cust = "C1", .amt1 = "1000", .cost = "0"});
    order({.po = "W2", .cust = "C2", .amt1 = "700", .cost = "800"});
    runSummary();
    EXPECT_EQ(all("txt毛利率"), "0|-12.5");
    EXPECT_EQ(all("txt毛利率_S"), "112.5");   // 900 / 800
}

// The closing date switch leaves the work order date caption and the open end date; the bare title
// moves to Label1, and there is no profit range caption.
TEST_F(CustomerSummaryByProfitTest, TitleBlockHasNoClosingDateCaseAndHidesTheCompanyWhenAsked)
{
    order({.po = "W1"});
    screen.s.closingDate = true;
    screen.s.workOrderDate = false;
    screen.s.noCompanyName = true;
    const report::PageModel& m = runSummary();
    EXPECT_EQ(text(0, "lbl工單日期"), "工單日期：");
    EXPECT_EQ(text(0, "txt日期2"), "999/99/99");
    EXPECT_FALSE(m.contains(0, q("txt公司名稱")));
    EXPECT_EQ(text(0, "Label1"), "成本分析總表");
    EXPECT_EQ(text(0, "fld頁次"), "1");
    EXPECT_EQ(text(0, "txt列印日期"), "113/12/14");
    EXPECT_FALSE(m.contains(0, q("lbl毛利")));
}

// The second run, limited to C1, restarts the rank at 1 rather than carrying on from the first
// run.
TEST_F(CustomerSummaryByProfitTest, ASecondRunStartsAgainAtRankOne)
{
    order({.po = "W1", .cust = "C1"});
    order({.po = "W2", .cust = "C2", .amt1 = "2000"});
    runSummary();
    EXPECT_EQ(all("txt名次"), "1|2");
    screen.s.customer = "C1";
    runSummary();
    EXPECT_EQ(all("txtCUST"), "C1");
    EXPECT_EQ(all("txt名次"), "1");
}

// Each customer has a line whose salesperson is stored '' and one whose
// salesperson is stored NULL: two lines, each its own row on the page. A4
// page 1 printed on A3 is the one A3 page holding its lines (it holds the
// first 40 lines whole; the NULL lines come last, on A3 page 2).
TEST_F(CustomerSummaryByProfitTest, APageOnAnotherPaperHoldsItsLinesWhenSalespeopleAreNullAndEmpty)
{
    // 40 customers with two work orders each make 80 lines; the W orders get the larger sales, so
    // they rank first.
    for (int i = 1; i <= 40; ++i) {
        const std::string n = (i < 10 ? "D0" : "D") + std::to_string(i);
        order({.po = "W" + n, .cust = n, .empNo = "", .amt1 = std::to_string(2000 + i), .cost = "0"});
        order({.po = "X" + n, .cust = n, .empNo = "", .amt1 = std::to_string(100 + i), .cost = "0"});
    }
    // The X orders' salesperson becomes NULL, while the W orders keep ''.
    db.exec("update PWORK set EMPNO = null where PO like 'X%'");
    // The real outputs are registered so the run opens the preview window, starting from A4 paper.
    query::OutputRegistry::instance().clear();
    registerReportOutputs();
    query::criteria().OutputMode = query::Output::Preview;
    report::programPrinter().setPageSize(QPageSize(QPageSize::A4));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page1_a3.pdf"));
    int shownPages = 0;
    // Once the preview opens, its page count is read from the page spin box, then printing is
    // triggered and the print dialog is answered with a PDF on A3 holding page 1 only.
    test::whenModalOpens<report::PreviewWindow>([&](report::PreviewWindow& preview) {
        shownPages = preview.findChild<QSpinBox*>()->maximum();   // the page box
        test::whenModalOpens<QPrintDialog>([&](QPrintDialog& dialog) {
            QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [&](QPrinter* printer) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(path);
                printer->setPageSize(QPageSize(QPageSize::A3));
                printer->setPrintRange(QPrinter::PageRange);
                printer->setFromTo(1, 1);
            });
            dialog.accept();
        });
        preview.printAction()->trigger();
        preview.close();
    });
    query::OutputRun().runSelectedReport(screen);
    // The shared printer is set back to A4 with no output file, so later tests start from the
    // usual state.
    report::programPrinter().setPageSize(QPageSize(QPageSize::A4));
    report::programPrinter().setOutputFileName(QString());
    // Any message the run showed counts as a failure.
    for (const auto& m : messages.messages) ADD_FAILURE() << m.text.toStdString();
    ASSERT_GE(shownPages, 3);   // 80 lines on A4
    EXPECT_EQ(test::pdfPaper(path), "A3");
    ASSERT_EQ(test::pdfPageCount(path), 1);
    const QString words = test::pdfPageText(path, 1);
    EXPECT_TRUE(words.contains(QStringLiteral("D40")) && words.contains(QStringLiteral("D01"))) << words.toStdString();
}

}  // namespace
}  // namespace kelvora::reports::layouts
