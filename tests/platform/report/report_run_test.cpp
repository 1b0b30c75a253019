// The run: event order, groups, summaries, pagination, subreports, columns.
#include "report_fixture.h"

#include "platform/report/report.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

// Five rows in EMP then PO order: A has P1 twice (10, 5) and P2 (7), B has P3 (1) and P4 (2), so
// the sums are P1 15, A 22, B 3 and 25 overall.
db::Recordset salesRows()
{
    return rows({"EMP", "PO", "AMT"}, {
        {"A", "P1", 10}, {"A", "P1", 5}, {"A", "P2", 7},
        {"B", "P3", 1}, {"B", "P4", 2},
    });
}

}  // namespace

TEST(ReportRun, NestedGroupsOpenAndCloseInDataOrderWithTheirRows)
{
    Report r("rpt");
    r.setRecordset(salesRows());
    // The group added first is the outer one: its header formats before the PO group's header, and
    // its footer after the PO group's footer.
    auto [gh1, gf1] = r.addGroup("GH1", "GF1", "EMP");
    auto [gh2, gf2] = r.addGroup("GH2", "GF2", "PO");
    for (Section* s : {&gh1, &gh2, &r.detail(), &gf2, &gf1}) s->setHeight(100);
    EventLog log;
    // Each watcher logs the current row's field, so a header shows its group's first row and a
    // footer its group's last row, e.g. GF2 after P1 logs AMT 5, not 10.
    log.watch(r, gh1, "PO");
    log.watch(r, gh2, "PO");
    log.watch(r, r.detail(), "AMT");
    log.watch(r, gf2, "AMT");
    log.watch(r, gf1, "PO");
    r.run(kTestPaper);
    EXPECT_EQ(log.events, (QStringList{
        "GH1:P1:start", "GH2:P1:start", "Detail:10", "Detail:5", "GF2:5",
        "GH2:P2:start", "Detail:7", "GF2:7", "GF1:P2",
        "GH1:P3:start", "GH2:P3:start", "Detail:1", "GF2:1",
        "GH2:P4:start", "Detail:2", "GF2:2", "GF1:P4"}));
}

TEST(ReportRun, HandlersRunInitializeStartThenSectionsThenEnd)
{
    Report r;
    QStringList order;
    // A recordset set from onInitialize is the one the run reads; page header and footer fire once
    // here because two 100-twip rows fit on one page.
    r.onInitialize = [&] { order << "init"; r.setRecordset(rows({"X"}, {{1}, {2}})); };
    r.onReportStart = [&] { order << "start"; };
    r.onReportEnd = [&] { order << "end"; };
    r.pageHeader().onFormat = [&](const FormatInfo& i) { order << "PH" + QString::number(i.pageNumber); };
    r.pageFooter().onFormat = [&](const FormatInfo& i) { order << "PF" + QString::number(i.pageNumber); };
    r.detail().onFormat = [&](const FormatInfo& i) { order << "D" + QString::number(i.row); };
    r.detail().setHeight(100);
    r.run();
    EXPECT_EQ(order, (QStringList{"init", "start", "PH1", "D0", "D1", "PF1", "end"}));
}

TEST(ReportRun, BoundBoxesShowTheRowAndFormatMasksApply)
{
    Report r;
    // The boxes below bind to AMT, D and T while the columns are amt, d and t, so the field lookup
    // ignores case; the null in t prints as an empty text.
    r.setRecordset(rows({"amt", "d", "t"}, {{1234567.4, "1151216", db::Value()}}));
    r.detail().setHeight(400);
    r.detail().addTextBox("txtAMT", {0, 0, 1000, 300}, "AMT").setFormat("#,##0");
    r.detail().addTextBox("txtD", {1000, 0, 1000, 300}, "D").setFormat("###/##/##");
    r.detail().addTextBox("txtT", {2000, 0, 1000, 300}, "T");
    const PageModel& m = r.run();
    // 1234567.4 under "#,##0" drops the fraction and groups thousands; "1151216" fills the
    // "###/##/##" mask digit by digit into 115/12/16.
    EXPECT_EQ(m.text(0, u"txtAMT"), "1,234,567");
    EXPECT_EQ(m.text(0, u"txtD"), "115/12/16");
    EXPECT_EQ(m.text(0, u"txtT"), "");
    // Page coordinates: the left and top margins are added (1440 by default).
    EXPECT_EQ(m.page(0).findText(u"txtD")->box, (TwipRect{2440, 1440, 1000, 300}));
}

TEST(ReportRun, SummariesAddUpPerGroupAndResetAtEachGroupStart)
{
    Report r;
    r.setRecordset(salesRows());
    auto [gh1, gf1] = r.addGroup("GH1", "GF1", "EMP");
    auto [gh2, gf2] = r.addGroup("GH2", "GF2", "PO");
    r.detail().setHeight(100);
    gf1.setHeight(100);
    gf2.setHeight(100);
    // A summary resets when the header it names starts: sumPO restarts at each PO, sumEMP and
    // cntEMP at each EMP, and sumAll, naming no header, never resets, giving the running totals 22
    // and 25.
    gf2.addTextBox("sumPO", {0, 0, 900, 100}, "AMT").setSummary(SummaryFunction::Sum, "GH2");
    gf1.addTextBox("sumEMP", {0, 0, 900, 100}, "AMT").setSummary(SummaryFunction::Sum, "GH1").setFormat("#,##0");
    gf1.addTextBox("cntEMP", {1000, 0, 900, 100}, "PO").setSummary(SummaryFunction::Count, "GH1");
    gf1.addTextBox("sumAll", {2000, 0, 900, 100}, "AMT").setSummary(SummaryFunction::Sum, "");
    std::vector<double> seenInHandler;
    // Summaries are already filled when the footer's handler runs, so the handler reads 22 for A
    // and 3 for B.
    gf1.onFormat = [&](const FormatInfo&) { seenInHandler.push_back(r.textBox("sumEMP").number()); };
    const PageModel& m = r.run();
    EXPECT_EQ(m.texts(u"sumPO"), (QStringList{"15", "7", "1", "2"}));
    EXPECT_EQ(m.texts(u"sumEMP"), (QStringList{"22", "3"}));
    EXPECT_EQ(m.texts(u"cntEMP"), (QStringList{"3", "2"}));
    EXPECT_EQ(m.texts(u"sumAll"), (QStringList{"22", "25"}));
    EXPECT_EQ(seenInHandler, (std::vector<double>{22, 3}));
}

TEST(ReportRun, GroupWithoutFieldSpansTheWholeRun)
{
    Report r;
    r.setRecordset(salesRows());
    // With no field the group never breaks: its header formats once, flagged as a start, and its
    // footer once at the end, seeing the last row (P4).
    auto [gh, gf] = r.addGroup("GH1", "GF1");
    EventLog log;
    log.watch(r, gh);
    log.watch(r, gf, "PO");
    r.run();
    EXPECT_EQ(log.events, (QStringList{"GH1:start", "GF1:P4"}));
}

TEST(ReportRun, RepeatedHeaderIsFlaggedAndGetsTheNextRowToPrint)
{
    Report r;
    noMargins(r);
    std::vector<std::vector<db::Value>> data;
    for (int i = 0; i < 25; ++i) data.push_back({"G", i});
    r.setRecordset(rows({"G", "N"}, data));
    auto [gh, gf] = r.addGroup("GH1", "GF1", "G");
    // With no margins the body is 10000 twips: a 1000-twip header plus nine 1000-twip rows fill a
    // page, so the 25 rows split 9, 9 and 7.
    gh.setHeight(1000).setRepeatOnEveryPage();
    r.detail().setHeight(1000);
    EventLog log;
    log.watch(r, gh, "N");
    const PageModel& m = r.run(kTestPaper);
    ASSERT_EQ(m.pageCount(), 3);   // 1 header + 9 rows, then 1 + 9, then 1 + 7
    // The repeated header is formatted with the row that prints next under it: rows 9 and 18 open
    // pages 2 and 3.
    EXPECT_EQ(log.events, (QStringList{"GH1:0:start", "GH1:9:repeat", "GH1:18:repeat"}));
}

// A title block that restarts its page number when its group starts and
// raises it when it repeats: right even when a footer spills onto a page of
// its own.
TEST(ReportRun, PageNumbersRestartPerGroupWhenAFooterSpills)
{
    Report r;
    noMargins(r);
    std::vector<std::vector<db::Value>> data;
    // Nine A rows plus the 1000 header fill page 1, so A's 500-twip footer moves to page 2, where
    // the header repeats above it.
    for (int i = 0; i < 9; ++i) data.push_back({"A"});   // header + 9 rows fill page 1
    for (int i = 0; i < 2; ++i) data.push_back({"B"});
    r.setRecordset(rows({"G"}, data));
    auto [gh, gf] = r.addGroup("GH1", "GF1", "G");
    gh.setHeight(1000).setRepeatOnEveryPage();
    gh.addTextBox("fldPage", {0, 0, 500, 300});
    r.detail().setHeight(1000);
    gf.setHeight(500).setNewPage(NewPage::After);
    int counter = 0;
    gh.onFormat = [&](const FormatInfo& info) {
        // startsGroup resets the counter and each repeat raises it, so page 2 reads 2;
        // NewPage::After on A's footer puts B on page 3, where the count restarts at 1.
        counter = info.startsGroup ? 1 : counter + 1;
        r.textBox("fldPage").setText(QString::number(counter));
    };
    const PageModel& m = r.run(kTestPaper);
    ASSERT_EQ(m.pageCount(), 3);
    EXPECT_EQ(m.text(0, u"fldPage"), "1");
    EXPECT_EQ(m.text(1, u"fldPage"), "2");   // only A's footer, under the repeated title
    // The only text on page 2 is the repeated header's fldPage: detail and footer carry no
    // controls.
    EXPECT_TRUE(m.page(1).texts.size() == 1);
    EXPECT_EQ(m.text(2, u"fldPage"), "1");   // B starts again at 1
}

TEST(ReportRun, NewPageBeforeAndAfterLeaveNoBlankPage)
{
    struct Case { NewPage headerRule; NewPage footerRule; int pages; };
    // Three one-row groups; a Before rule breaks before b and c but not before a, and an After
    // rule breaks after a and b but not after c. BeforeAndAfter on both puts each of the nine
    // instances on a page of its own, and the report footer's After adds no trailing page.
    const Case cases[] = {
        {NewPage::None, NewPage::None, 1},
        {NewPage::Before, NewPage::None, 3},   // no break before the first group
        {NewPage::None, NewPage::After, 3},    // no break after the last footer
        {NewPage::Before, NewPage::After, 3},
        {NewPage::BeforeAndAfter, NewPage::BeforeAndAfter, 9},   // every header, detail, footer alone
    };
    for (const Case& c : cases) {
        Report r;
        r.setRecordset(rows({"G"}, {{"a"}, {"b"}, {"c"}}));
        auto [gh, gf] = r.addGroup("GH1", "GF1", "G");
        gh.setHeight(100).setNewPage(c.headerRule);
        gf.setHeight(100).setNewPage(c.footerRule);
        r.detail().setHeight(100);
        r.reportFooter().setNewPage(NewPage::After);
        EXPECT_EQ(r.run().pageCount(), c.pages) << int(c.headerRule) << " " << int(c.footerRule);
    }
}

TEST(ReportRun, NewPageSetByAHandlerTakesEffectForTheNextInstance)
{
    Report r;
    r.setRecordset(rows({"G"}, {{"a"}, {"b"}, {"c"}}));
    auto [gh, gf] = r.addGroup("GH1", "GF1", "G");
    gh.setHeight(100);
    gf.setHeight(100);
    // Group a's header has already printed when the footer's handler first runs, so only b and c
    // start new pages: three pages.
    gf.onFormat = [&](const FormatInfo&) { gh.setNewPage(NewPage::Before); };
    const PageModel& m = r.run();
    EXPECT_EQ(m.pageCount(), 3);
}

TEST(ReportRun, AnInstanceIsKeptWholeAndMovesToTheNextPage)
{
    Report r;
    noMargins(r);
    r.setRecordset(rows({"N"}, {{1}, {2}, {3}}));
    // Two 4000-twip rows use 8000 of the 10000-twip body; the third would end at 12000, so it
    // moves whole to page 2 and its box keeps its 3500 offset from the page top.
    r.detail().setHeight(4000);
    r.detail().addTextBox("txtN", {0, 3500, 500, 300}, "N");
    const PageModel& m = r.run(kTestPaper);
    ASSERT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.texts(u"txtN"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(m.page(1).findText(u"txtN")->box.top, 3500);   // the third row, whole, at the top
}

TEST(ReportRun, ASectionTallerThanAPageIsPlacedClippedAndTheRunEnds)
{
    Report r;
    noMargins(r);
    r.setRecordset(rows({"N"}, {{1}, {2}}));
    // The 15000-twip row is placed at the body top and cut at 10000: txtLow, at 9900 and 300 high,
    // keeps 100 twips, and txtGone, starting at 12000, is dropped; the second row prints on page
    // 2.
    r.detail().setHeight(15000);
    r.detail().addTextBox("txtTop", {0, 0, 500, 300}, "N");
    r.detail().addTextBox("txtLow", {0, 9900, 500, 300}, "N");
    r.detail().addTextBox("txtGone", {0, 12000, 500, 300}, "N");
    const PageModel& m = r.run(kTestPaper);
    ASSERT_EQ(m.pageCount(), 2);
    const TextItem* low = m.page(0).findText(u"txtLow");
    ASSERT_NE(low, nullptr);
    // Cut at the page bottom; the page cuts nothing across.
    EXPECT_EQ(low->clip().top, 9900);
    EXPECT_EQ(low->clip().height, 100);
    // The clip limits only the height; horizontally it covers the whole control.
    EXPECT_LE(low->clip().left, 0);
    EXPECT_GE(low->clip().right(), 500);
    EXPECT_FALSE(m.contains(0, u"txtGone"));
    EXPECT_EQ(m.text(1, u"txtTop"), "2");
}

TEST(ReportRun, CodeSetHeightAndVisibilityPersistAndHideWhatLiesBelow)
{
    Report r;
    noMargins(r);
    r.setRecordset(rows({"N"}, {{1}, {2}, {3}}));
    r.detail().setHeight(1000);
    r.detail().addTextBox("txtN", {0, 0, 500, 300}, "N");
    r.detail().addTextBox("txtNote", {0, 800, 500, 200}, "N");
    r.detail().addLabel("lblFlag", {600, 0, 500, 300}, "!");
    r.detail().onFormat = [&](const FormatInfo& info) {
        // The height set while row 0 formats already applies to row 0, which is why row 1 starts
        // at 500 and row 2 at 1000, and txtNote, at 800, is hidden on every row.
        if (info.row == 0) r.detail().setHeight(500);     // hides txtNote from now on
        // Visibility set from code stays set for later instances too, so the label prints only on
        // row 0.
        if (info.row == 1) r.label("lblFlag").setVisible(false);
    };
    const PageModel& m = r.run(kTestPaper);
    const Page& p = m.page(0);
    EXPECT_EQ(p.findTexts(u"txtNote").size(), 0u);
    EXPECT_EQ(p.findTexts(u"lblFlag").size(), 1u);     // only the first row
    const auto ns = p.findTexts(u"txtN");
    ASSERT_EQ(ns.size(), 3u);
    EXPECT_EQ(ns[1]->box.top, 500);
    EXPECT_EQ(ns[2]->box.top, 1000);
}

TEST(ReportRun, AnInvisibleSectionIsFormattedButNotPrinted)
{
    Report r;
    r.setRecordset(rows({"N"}, {{1}, {2}}));
    r.detail().setHeight(300);
    r.detail().addTextBox("txtN", {0, 0, 500, 300}, "N");
    int formats = 0;
    // Visibility set inside the handler decides the current instance: row 0 is formatted but
    // hidden, row 1 prints.
    r.detail().onFormat = [&](const FormatInfo& info) { ++formats; r.detail().setVisible(info.row == 1); };
    const PageModel& m = r.run();
    EXPECT_EQ(formats, 2);
    EXPECT_EQ(m.texts(u"txtN"), (QStringList{"2"}));
}

TEST(ReportRun, FormatIsRaisedOncePerInstanceAcrossPageBreaks)
{
    Report r;
    noMargins(r);
    std::vector<std::vector<db::Value>> data;
    // i / 10 gives four groups of ten rows; the 300-twip page header and footer leave a 9400-twip
    // body, so groups cross page breaks and the header repeats.
    for (int i = 0; i < 40; ++i) data.push_back({i / 10, i});
    r.setRecordset(rows({"G", "N"}, data));
    auto [gh, gf] = r.addGroup("GH1", "GF1", "G");
    gh.setHeight(700).setRepeatOnEveryPage();
    gf.setHeight(1300);
    r.detail().setHeight(900);
    r.pageHeader().setHeight(300);
    r.pageFooter().setHeight(300);
    int starts = 0, repeats = 0, details = 0, footers = 0, pageHeaders = 0, pageFooters = 0;
    gh.onFormat = [&](const FormatInfo& i) { (i.startsGroup ? starts : repeats)++; };
    r.detail().onFormat = [&](const FormatInfo&) { ++details; };
    gf.onFormat = [&](const FormatInfo&) { ++footers; };
    r.pageHeader().onFormat = [&](const FormatInfo&) { ++pageHeaders; };
    r.pageFooter().onFormat = [&](const FormatInfo&) { ++pageFooters; };
    const PageModel& m = r.run(kTestPaper);
    EXPECT_EQ(details, 40);
    EXPECT_EQ(footers, 4);
    EXPECT_EQ(starts, 4);
    // Page header and footer format exactly once per page, and a repeated header counts as a
    // repeat, never as a start.
    EXPECT_EQ(pageHeaders, m.pageCount());
    EXPECT_EQ(pageFooters, m.pageCount());
    EXPECT_GT(repeats, 0);
}

TEST(ReportRun, AHandlersExceptionAbortsTheRunWithItsDescription)
{
    Report r;
    r.setRecordset(rows({"N"}, {{1}, {2}, {3}}));
    r.detail().setHeight(100);
    r.detail().onFormat = [&](const FormatInfo& i) {
        // The handler's exception leaves run() unchanged, message included, and the report counts
        // as not run.
        if (i.row == 1) throw std::runtime_error("row two failed");
    };
    try {
        r.run();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "row two failed");
    }
    EXPECT_FALSE(r.hasRun());
}

TEST(ReportRun, AnUnknownFieldAbortsTheRun)
{
    Report r;
    r.setRecordset(rows({"N"}, {{1}}));
    // A bound field the recordset lacks makes run() throw rather than print an empty text.
    r.detail().addTextBox("txtX", {0, 0, 100, 100}, "NOPE");
    r.detail().setHeight(100);
    EXPECT_THROW(r.run(), std::exception);
}

TEST(ReportRun, NoDataSourceRunsOnceAndAnEmptySourcePrintsNoSection)
{
    Report once;
    // With no recordset the detail formats once.
    once.detail().setHeight(100);
    once.detail().addLabel("lbl", {0, 0, 100, 100}, "x");
    EXPECT_EQ(once.run().texts(u"lbl"), QStringList{"x"});

    Report empty;
    // An empty recordset still yields one page carrying the page header, but no detail instance.
    empty.setRecordset(rows({"N"}, {}));
    empty.detail().setHeight(100);
    empty.detail().addLabel("lbl", {0, 0, 100, 100}, "x");
    empty.pageHeader().setHeight(100);
    empty.pageHeader().addLabel("title", {0, 0, 100, 100}, "t");
    const PageModel& m = empty.run();
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_TRUE(m.contains(0, u"title"));
    EXPECT_FALSE(m.contains(0, u"lbl"));
}

TEST(ReportRun, FieldsAreCaseInsensitiveAndReadableAtInitialize)
{
    Report r;
    QString first;
    r.onInitialize = [&] {
        r.setRecordset(rows({"Code"}, {{"X1"}, {"X2"}}));
        // Fields are readable right after setRecordset inside onInitialize and show the first row,
        // here X1.
        first = QString::fromStdString(r.fields().text("CODE"));
    };
    r.detail().setHeight(100);
    r.detail().addTextBox("txt", {0, 0, 100, 100}, "code");
    EXPECT_EQ(r.run().texts(u"txt"), (QStringList{"X1", "X2"}));
    EXPECT_EQ(first, "X1");
}

TEST(ReportRun, PageHeaderAndFooterSitAtTheMarginsAndShrinkTheBody)
{
    Report r;
    // The test's arithmetic reads the margins as left 400, top 500 and bottom 600; the body is
    // 10000 - 500 - 600 - 1000 - 900 = 7000, so 20 rows of 1000 take pages of 7, 7 and 6.
    r.pageSettings().margins = {400, 500, 500, 600};
    std::vector<std::vector<db::Value>> data(20, std::vector<db::Value>{1});
    r.setRecordset(rows({"N"}, data));
    r.pageHeader().setHeight(1000);
    r.pageHeader().addLabel("head", {0, 0, 100, 100}, "h");
    r.pageFooter().setHeight(900);
    r.pageFooter().addLabel("foot", {0, 0, 100, 100}, "f");
    r.detail().setHeight(1000);
    const PageModel& m = r.run(kTestPaper);
    // body: 10000 - 500 - 600 - 1000 - 900 = 7000: seven rows a page
    EXPECT_EQ(m.pageCount(), 3);
    EXPECT_EQ(m.page(0).findText(u"head")->box, (TwipRect{400, 500, 100, 100}));
    // The footer ends at the bottom margin: 10000 - 600 - 900 = 8500.
    EXPECT_EQ(m.page(0).findText(u"foot")->box.top, 10000 - 600 - 900);
}

TEST(ReportRun, LandscapeSwapsThePaper)
{
    Report r;
    // Orientation set in onReportStart still applies: the default A4 portrait paper comes out with
    // width and height swapped.
    r.onReportStart = [&] { r.pageSettings().orientation = Orientation::Landscape; };
    const PageModel& m = r.run();
    EXPECT_EQ(m.page(0).paper, (TwipSize{kA4Portrait.height, kA4Portrait.width}));
}

TEST(ReportRun, LinesBordersAndStylesBecomePageItems)
{
    Report r;
    noMargins(r);
    r.detail().setHeight(1000);
    r.detail().addLabel("Label1", {100, 100, 2000, 540}, "標題").setFont("標楷體", 18).setBorder()
        .setAlign(Align::Center).setColor(QColor(255, 0, 0));
    // A line weight of 3 comes out as penWidth 45, fifteen times the weight.
    r.detail().addLine("Line45", 945, 705, 14670, 705).setStyle(LineStyle::Dash).setWeight(3);
    r.detail().addTextBox("txt", {0, 0, 100, 100});
    const Page& p = r.run(kTestPaper).page(0);
    const TextItem* label = p.findText(u"Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font(), (FontSpec{"標楷體", 18, false, false}));
    EXPECT_EQ(label->align(), Align::Center);
    EXPECT_EQ(label->color(), QColor(255, 0, 0));
    // setBorder yields one box item, at the label's own rectangle.
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].rect, (TwipRect{100, 100, 2000, 540}));
    const LineItem* line = p.findLine(u"Line45");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->style, LineStyle::Dash);
    EXPECT_EQ(line->penWidth, 45);
    // A control that names no face gets the report's default: Arial 10 pt.
    EXPECT_EQ(p.findText(u"txt")->font(), (FontSpec{"Arial", 10, false, false}));
}

TEST(ReportRun, AControlThatNamesNoSizeTakesItsReportsDefaultSize)
{
    Report r;
    noMargins(r);
    // The report's default font fills each part a control leaves unset: face and size separately,
    // so a control that sets only one keeps the default for the other.
    r.setDefaultFont({"新細明體", 12, false, false});
    r.detail().setHeight(1000);
    r.detail().addTextBox("none", {0, 0, 1000, 300});
    r.detail().addTextBox("face", {0, 300, 1000, 300}).setFont("標楷體");
    r.detail().addTextBox("size", {0, 600, 1000, 300}).setFontSize(11);
    const Page& p = r.run(kTestPaper).page(0);
    EXPECT_EQ(p.findText(u"none")->font(), (FontSpec{"新細明體", 12, false, false}));
    EXPECT_EQ(p.findText(u"face")->font(), (FontSpec{"標楷體", 12, false, false}));
    EXPECT_EQ(p.findText(u"size")->font(), (FontSpec{"新細明體", 11, false, false}));
}

TEST(ReportRun, TextBoxValueTextAndNumber)
{
    Report r;
    TextBox& box = r.detail().addTextBox("txt", {0, 0, 100, 100});
    // The format rounds 1234.5 to 1,235 for the text, while number() keeps the raw value.
    box.setFormat("#,##0").setValue(1234.5);
    EXPECT_EQ(box.text(), "1,235");
    box.setText("free");
    EXPECT_EQ(box.text(), "free");
    EXPECT_EQ(box.number(), 1234.5);   // the value, not the text
    // A text that is not wholly a number prints as it is, and number() takes its leading digits,
    // 12; a null value gives an empty text and 0.
    box.setValue(db::Value("12abc"));
    EXPECT_EQ(box.text(), "12abc");     // a text that is not a number stays as it is
    EXPECT_EQ(box.number(), 12);
    box.setValue(db::Value());
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.number(), 0);
    // Lookups check the control's kind: asking for a text box as a label throws out_of_range, and
    // reusing a name for another kind throws logic_error.
    EXPECT_THROW(r.label("txt"), std::out_of_range);
    EXPECT_THROW(r.textBox("nope"), std::out_of_range);
    EXPECT_THROW(r.detail().addLabel("txt", {}), std::logic_error);
}
