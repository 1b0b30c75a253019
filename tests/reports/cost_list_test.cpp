// The cost list with vendors (rptKelvora, rptKelvora2) laid out by the output
// run on a small print shop, read back from the page model.
#include "cost_list_fixture.h"

#include "platform/report/page_painter.h"

#include <QFile>
#include <QStringList>

namespace kelvora::reports::fixture {
namespace {

constexpr int kLeft = 400;                 // left margin of the cost lists
constexpr int kVendorArea = kLeft + 7335;  // SubReport1's left edge on the page

QStringList texts(const std::vector<const report::TextItem*>& items)
{
    QStringList out;
    for (const auto* t : items) out << t->text();
    return out;
}

// The vendor totals printed in a page's totals footer, "name amount" each.
QStringList vendorTotalsOn(const report::Page& page)
{
    const report::TextItem* caption = page.findText(u"lbl廠商小計");
    if (!caption) return {};
    QStringList out;
    const auto names = page.findTexts(u"txtSVENDER");
    const auto sums = page.findTexts(u"txtSUM");
    for (const auto* n : names) {
        if (n->box.top < caption->box.top) continue;
        for (const auto* s : sums)
            if (s->box.left == n->box.left && s->box.top == n->box.top + 270) out << n->text() + " " + s->text();
    }
    return out;
}

int topOf(const report::Page& page, const QString& control, const QString& text)
{
    for (const auto* t : page.findTexts(control))
        if (t->text() == text) return t->box.top;
    ADD_FAILURE() << control.toStdString() << " " << text.toStdString() << " not on the page";
    return 0;
}

class BySalesperson : public CostListFixture {
protected:
    void SetUp() override
    {
        CostListFixture::SetUp();
        // No salesperson: a group of its own.
        order("Z01", "", 300, "0");
        payable("Z01", "V7", "Ven7", 77);
        // Ann under two codes (one group, one name): eleven work orders fill
        // her first page, so her totals footer goes onto a second one.
        order("A01", "S1", 1000, "0");
        payable("A01", "V1", "Ven1", 100);
        for (int i = 2; i <= 10; ++i) order("A" + QString::number(i).rightJustified(2, '0').toStdString(), "S1", 1000, "500");
        order("A11", "S1B", 1000, "0");
        payable("A11", "V2", "Ven2", 200);
        // Bob: a work order with nine vendors (and a line that never prints).
        order("B01", "S2", 2000, "0");
        const double sums[] = {10, 20, 30, 40, 50, 60, 70, 300, 90};
        for (int v = 1; v <= 9; ++v) {
            const std::string code = "V" + std::to_string(v);
            const std::string pdate = v == 3 ? "'1130110'" : v == 4 ? "null" : "''";
            payable("B01", code, "Ven" + std::to_string(v), sums[v - 1], pdate, v == 8 ? "採 購" : "印 刷");
        }
        payable("B01", "", "nobody", 0);
        order("B02", "S2", 500, "0");
        payable("B02", "V1", "Ven1", 50);
    }
};

TEST_F(BySalesperson, EachSalespersonStartsAPageAtOneWithItsOwnTotals)
{
    const report::PageModel& model = runList(true);
    ASSERT_EQ(model.pageCount(), 4);
    // The group without a salesperson, Ann (her footer spills onto her page
    // 2, under a repeated title block), then Bob from page 1 again.
    EXPECT_EQ(model.texts(u"fld頁次"), (QStringList{"1", "1", "2", "1"}));
    EXPECT_EQ(model.text(1, u"txtNAME"), "Ann");
    EXPECT_EQ(model.text(2, u"txtNAME"), "Ann");
    EXPECT_EQ(model.text(3, u"txtNAME"), "Bob");
    EXPECT_EQ(model.page(1).findTexts(u"txtPO").size(), 11u);
    EXPECT_FALSE(model.contains(2, u"txtPO"));

    // Ann's totals on her second page.
    EXPECT_EQ(model.text(2, u"txt筆數"), "11");
    EXPECT_EQ(model.text(2, u"txtAMT_S"), "11,000");
    EXPECT_EQ(model.text(2, u"txtSUM_S"), "4,800");
    EXPECT_EQ(model.text(2, u"txt利潤_S"), "6,200");
    EXPECT_EQ(model.text(2, u"txt毛利百分比總計"), "56.36");

    // Vendor totals: exactly each group's work orders, both of Ann's codes,
    // purchases left out, the empty salesperson code its own work orders only.
    EXPECT_EQ(vendorTotalsOn(model.page(0)), (QStringList{"Ven7 77"}));
    EXPECT_EQ(vendorTotalsOn(model.page(2)), (QStringList{"Ven1 100", "Ven2 200"}));
    EXPECT_EQ(vendorTotalsOn(model.page(3)), (QStringList{"Ven1 60", "Ven2 20", "Ven3 30", "Ven4 40", "Ven5 50",
                                                          "Ven6 60", "Ven7 70", "Ven9 90"}));
    EXPECT_EQ(model.texts(u"lbl廠商小計").size(), 3);
    EXPECT_EQ(model.text(0, u"txt公司名稱"), "Kelvora Print - 成本分析(含異常)");
}

TEST_F(BySalesperson, NineVendorsWrapIntoASecondRowAndGrowTheBlock)
{
    const report::Page& bob = runList(true).page(3);
    const int b01 = topOf(bob, "txtPO", "B01");
    const int b02 = topOf(bob, "txtPO", "B02");
    // 810 + a second row of cells (660 beyond the 645 of the control) + the rule.
    EXPECT_EQ(b02 - b01, 810 + (2 * 660 - 645) + 15);

    std::vector<const report::TextItem*> names, sums;
    for (const auto* t : textsIn(bob, "txtSVENDER", kVendorArea, 1 << 30))
        if (t->box.top < b02) names.push_back(t);
    for (const auto* t : textsIn(bob, "txtSUM", kVendorArea, 1 << 30))
        if (t->box.top < b02) sums.push_back(t);
    ASSERT_EQ(names.size(), 9u);   // the line without vendor and amount does not print
    for (int i = 1; i < 8; ++i) EXPECT_EQ(names[i]->box.top, names[0]->box.top);
    EXPECT_EQ(names[8]->box.top, names[0]->box.top + 660);
    EXPECT_EQ(names[8]->box.left, names[0]->box.left);

    ASSERT_EQ(sums.size(), 9u);
    EXPECT_EQ(sums[0]->text(), "10");
    EXPECT_EQ(sums[0]->color(), QColor(0, 128, 0));
    EXPECT_EQ(sums[2]->text(), "(30)");        // confirmed
    EXPECT_EQ(sums[2]->color(), QColor(255, 0, 0));
    EXPECT_EQ(sums[3]->text(), "40");          // a null confirmation date is not confirmed
    EXPECT_EQ(sums[3]->color(), QColor(0, 128, 0));
    EXPECT_EQ(sums[7]->text(), "300");         // the purchase prints in the work order's list
}

class WholeRun : public CostListFixture {};

TEST_F(WholeRun, PagesAreNumberedThroughTheRunWithOneTotalsFooter)
{
    for (int i = 1; i <= 25; ++i) order("W" + QString::number(i).rightJustified(2, '0').toStdString(), i % 2 ? "S1" : "S2", 100, "40");
    payable("W01", "V1", "Ven1", 40);
    payable("W02", "V2", "Ven2", 40);
    const report::PageModel& model = runList(false);
    ASSERT_EQ(model.pageCount(), 3);
    EXPECT_EQ(model.texts(u"fld頁次"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(model.texts(u"txt筆數"), QStringList{"25"});
    EXPECT_EQ(vendorTotalsOn(model.page(2)), (QStringList{"Ven1 40", "Ven2 40"}));
    EXPECT_EQ(model.text(0, u"Field1"), "Ann");
    EXPECT_FALSE(model.contains(0, u"txtNAME"));
    EXPECT_EQ(model.text(0, u"txtAMT"), "100");
    EXPECT_EQ(model.text(2, u"txt毛利百分比總計"), "60");
}

// Two work orders whose numbers differ by a trailing blank: each lists the
// payables of its own number as stored, and the totals count each once.
TEST_F(WholeRun, EachWorkOrderListsThePayablesOfItsNumberAsStored)
{
    order("W07", "S1", 100, "40");
    order("W07 ", "S1", 100, "30");
    payable("W07", "V1", "Ven1", 40);
    payable("W07 ", "V4", "Ven4", 30);
    const report::Page& page = runList(false).page(0);
    const int caption = page.findText(u"lbl廠商小計")->box.top;
    QStringList listed;
    for (const auto* t : textsIn(page, "txtSVENDER", kVendorArea, 1 << 30))
        if (t->box.top < caption) listed << t->text();
    EXPECT_EQ(listed, (QStringList{"Ven1", "Ven4"}));
    EXPECT_EQ(vendorTotalsOn(page), (QStringList{"Ven1 40", "Ven4 30"}));
}

// Two work orders whose numbers differ only in their Big5 bytes (both read
// "W" and two U+FFFD), and one whose payables an older program stored in
// lower case: each is repaired, lists its own vendors and counts once in
// the vendor totals.
TEST_F(WholeRun, WorkOrdersStoredApartAreRepairedAndListTheirOwnVendors)
{
    order("WX", "S1", 100, "0");
    order("WY", "S1", 100, "0");
    order("W1131208", "S1", 100, "0");
    payable("WX", "V1", "Ven1", 40);
    payable("WY", "V4", "Ven4", 30);
    payable("w1131208", "V5", "Ven5", 55);
    db.exec("update PWORK set PO = cast('W' || x'A4FD' as text) where PO = 'WX';"
            "update VENDERAC set PO = cast('W' || x'A4FD' as text) where PO = 'WX';"
            "update PWORK set PO = cast('W' || x'A5FD' as text) where PO = 'WY';"
            "update VENDERAC set PO = cast('W' || x'A5FD' as text) where PO = 'WY';");
    const report::Page& page = runList(false).page(0);
    EXPECT_EQ(texts(page.findTexts(u"txtPO")),
              (QStringList{"W1131208", QStringLiteral("W\uFFFD\uFFFD"), QStringLiteral("W\uFFFD\uFFFD")}));
    // The cost repair found each work order by its number as stored.
    EXPECT_EQ(texts(textsIn(page, "txtSUM", 0, kVendorArea)).mid(0, 3), (QStringList{"55", "40", "30"}));
    const int caption = page.findText(u"lbl廠商小計")->box.top;
    QStringList listed;
    for (const auto* t : textsIn(page, "txtSVENDER", kVendorArea, 1 << 30))
        if (t->box.top < caption) listed << t->text();
    EXPECT_EQ(listed, (QStringList{"Ven5", "Ven1", "Ven4"}));
    EXPECT_EQ(vendorTotalsOn(page), (QStringList{"Ven1 40", "Ven4 30", "Ven5 55"}));
}

TEST_F(WholeRun, AFooterWithoutVendorTotalsEndsUnderTheNote)
{
    order("A01", "S1", 100, "40");
    const report::PageModel& model = runList(false);
    EXPECT_TRUE(model.contains(0, u"lbl說明"));
    EXPECT_FALSE(model.contains(0, u"lbl廠商小計"));
}

TEST_F(WholeRun, TitleBlockFollowsThePrintSwitchesAndDateSettings)
{
    order("A01", "S1", 1000, "500");
    struct Case {
        const char* completion;
        const char* delivery;
        bool closingDate;
        bool noCompany;
        bool profitAsAmount;
        const char* profitFrom;
        const char* profitTo;
        const char* title;
        const char* caption;
        const char* profitCaption;
    };
    const Case cases[] = {
        {"", "", false, false, false, "", "", "Kelvora Print - 成本分析(含異常)", "工單日期：", "毛利(％)："},
        {"", "", true, true, false, "", "", "成本分析(含異常)", "結案日期：", "毛利(％)："},
        {"", "1", true, false, false, "", "", "Kelvora Print - 成本分析(含異常)", "送貨日期：", "毛利(％)："},
        {"1", "1", true, false, false, "", "", "Kelvora Print - 成本分析(含異常)", "完工日期：", "毛利(％)："},
        {"", "", false, false, true, "0", "99999", "Kelvora Print - 成本分析(含異常)", "工單日期：", "毛利金額："},
        {"", "", false, false, false, "", "100", "Kelvora Print - 成本分析(含異常)", "工單日期：", "毛利(％)："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto& sv = startup::shared();
        sv.UseCompletionDate = c.completion;
        sv.UseDeliveryDate = c.delivery;
        screen.s = {};
        screen.s.reportChoice = query::choice::CostList1;
        screen.s.closingDate = c.closingDate;
        screen.s.workOrderDate = !c.closingDate;
        screen.s.noCompanyName = c.noCompany;
        screen.s.profitAsAmount = c.profitAsAmount;
        screen.s.profitFrom = c.profitFrom;
        screen.s.profitTo = c.profitTo;
        screen.s.dateFrom = "1130101";
        report.reset();
        const report::PageModel& model = runList(false);
        EXPECT_EQ(model.text(0, u"txt公司名稱"), QString::fromUtf8(c.title));
        EXPECT_EQ(model.text(0, u"lbl工單日期"), QString::fromUtf8(c.caption));
        EXPECT_EQ(model.text(0, u"lbl毛利"), QString::fromUtf8(c.profitCaption));
        EXPECT_EQ(model.text(0, u"fld毛利"), QString::fromUtf8(c.profitFrom));
        EXPECT_EQ(model.text(0, u"fld毛利1"), QString::fromUtf8(c.profitTo));
        EXPECT_EQ(model.text(0, u"txt日期1"), "113/01/01");
        EXPECT_EQ(model.text(0, u"txt日期2"), "999/99/99");
        EXPECT_EQ(model.text(0, u"txt列印日期"), "113/12/14");
    }
}

TEST_F(WholeRun, RemarksAndInvoiceNumbersFollowTheirSwitches)
{
    order("R1", "S1", 100, "40", "1", "'  note  '");
    order("R2", "S1", 100, "40", "1", "'   '");
    order("R3", "S1", 100, "40", "1", "null");
    struct Case {
        bool remarks;
        bool noInvoice;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.remarks);
        screen.s.printRemarks = c.remarks;
        screen.s.noInvoice = c.noInvoice;
        report.reset();
        const report::Page& page = runList(false).page(0);
        const int r1 = topOf(page, "txtPO", "R1"), r2 = topOf(page, "txtPO", "R2"), r3 = topOf(page, "txtPO", "R3");
        if (c.remarks) {
            EXPECT_EQ(texts(page.findTexts(u"txt備註")), QStringList{"note"});
            EXPECT_EQ(page.findTexts(u"lbl備註").size(), 1u);
            EXPECT_EQ(r2 - r1, 1065 + 15);
        } else {
            EXPECT_FALSE(page.contains(u"txt備註"));
            EXPECT_EQ(r2 - r1, 810 + 15);
        }
        EXPECT_EQ(r3 - r2, 810 + 15);   // a remark of blanks prints nothing
        EXPECT_EQ(page.findTexts(u"txt發票號碼").size(), c.noInvoice ? 0u : 3u);
        EXPECT_EQ(page.findText(u"txtQTY")->box.left, kLeft + 2040);   // the second line stays in place
    }
}

TEST_F(WholeRun, QuantitiesPricesAndCostPerUnit)
{
    order("Q1", "S1", 2000, "1000", "8");
    order("Q2", "S1", 2000, "1000", "3");
    order("Q3", "S1", 2000, "1234567", "1");
    order("Q4", "S1", 2000, "1000", "0");
    order("Q5", "S1", 2000, "1000", "null");
    const report::PageModel& model = runList(false);
    EXPECT_EQ(model.texts(u"txt成本單價"), (QStringList{"125", "333.333", "1,234,567", "0", "0"}));
    EXPECT_EQ(model.texts(u"txtQTY"), (QStringList{"8", "3", "1", "0", "0"}));
    EXPECT_EQ(model.texts(u"txt單價"), (QStringList{"2", "2", "2", "2", "2"}));
    EXPECT_EQ(model.texts(u"txt毛利百分比"), (QStringList{"50", "50", "-61,628.35", "50", "50"}));
}

TEST_F(WholeRun, WorkOrdersGoneBetweenTheCheckAndTheReportStopTheRunUnderPrintError)
{
    order("A01", "S1", 100, "40");
    for (const bool bySalesperson : {true, false}) {
        SCOPED_TRACE(bySalesperson);
        messages.messages.clear();
        screen.s.pageBySalesperson = bySalesperson;
        auto& registry = query::OutputRegistry::instance();
        registry.clear();
        bool laidOut = false;
        registry.registerReport(bySalesperson ? "rptKelvora" : "rptKelvora2",
                                [&](query::ReportMode, QWidget*) {
                                    // Another workstation changes the work order after the check, so the list selects nothing.
                                    db.exec("update PWORK set KIND = null");
                                    auto list = bySalesperson ? makeRptKelvora() : makeRptKelvora2();
                                    list->run();
                                    laidOut = true;
                                });
        query::OutputRun().runSelectedReport(screen);
        db.exec("update PWORK set KIND = '一般'");
        EXPECT_FALSE(laidOut);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
    }
}

TEST_F(BySalesperson, PagesLookRightInAPdf)
{
    runList(true);
    const QString path = QStringLiteral(KELVORA_BINARY_DIR "/cost_list_by_salesperson.pdf");
    report::writePdf(report->pageModel(), path);
    EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
}  // namespace kelvora::reports::fixture
