// Subreports: a report per section instance, grown to its content, clipped
// to its control; details in columns across then down.
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

// A vendor list: one cell per row, `columns` across, 400 twips high each.
std::unique_ptr<Report> cells(int count, int columns, int width)
{
    // Each call builds a report with its own recordset of `count` names, so every instance gets
    // fresh data.
    auto sub = std::make_unique<Report>("srpt");
    sub->setPrintWidth(width);
    std::vector<std::vector<db::Value>> data;
    for (int i = 0; i < count; ++i) data.push_back({"V" + std::to_string(i)});
    sub->setRecordset(rows({"NAME"}, data));
    // The column count lets the detail lay `columns` cells across before starting another 400-twip
    // row.
    sub->detail().setHeight(400).setColumnCount(columns);
    // The text is its column's width less 100, inset by 50, so 6976 over 8 columns gives 872-twip
    // columns and 772-twip texts.
    sub->detail().addTextBox("txtName", {50, 50, width / columns - 100, 300}, "NAME");
    return sub;
}

}  // namespace

TEST(SubReport, DetailColumnsFillAcrossThenDown)
{
    auto sub = cells(10, 8, 6976);   // 872 twips a column
    Report r;
    noMargins(r);
    r.setRecordset(rows({"PO"}, {{"P1"}}));
    r.detail().setHeight(500);
    SubReport& control = r.detail().addSubReport("SubReport1", {1000, 30, 6976, 400});
    // A new report is handed over in every detail format, since a control's report serves one
    // instance only.
    r.detail().onFormat = [&](const FormatInfo&) { control.setReport(cells(10, 8, 6976)); };
    const PageModel& m = r.run(kTestPaper);
    const auto names = m.page(0).findTexts(u"txtName");
    ASSERT_EQ(names.size(), 10u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(names[i]->text(), QString("V%1").arg(i));
        // Cell i of the first row sits at the control's left 1000, plus the text's 50 inset, plus
        // i column widths of 872.
        EXPECT_EQ(names[i]->box.left, 1000 + 50 + int(std::lround(i * 872.0)));
        EXPECT_EQ(names[i]->box.top, 30 + 50);
    }
    // The ninth name wraps to a second row of cells: back at the first column, 400 twips lower.
    EXPECT_EQ(names[8]->box.left, 1050);
    EXPECT_EQ(names[8]->box.top, 30 + 400 + 50);
    EXPECT_EQ(names[9]->box.left, 1050 + 872);
}

TEST(SubReport, GrowthPushesTheSectionAndTheNextSectionDown)
{
    Report r;
    noMargins(r);
    r.setRecordset(rows({"PO", "N"}, {{"P1", 10}, {"P2", 3}, {"P3", 0}}));
    r.detail().setHeight(810);
    SubReport& control = r.detail().addSubReport("SubReport1", {1000, 30, 6976, 645});
    r.detail().addTextBox("txtPO", {0, 75, 900, 300}, "PO");
    r.detail().addTextBox("txtBelow", {0, 700, 900, 100}, "PO");   // under the subreport: moves with it
    r.detail().onFormat = [&](const FormatInfo&) {
        // N sets how many cells each instance gets: 10 cells fill two rows of 8, 3 fill one row,
        // and 0 fill none.
        control.setReport(cells(int(r.fields().number("N")), 8, 6976));
    };
    const PageModel& m = r.run(kTestPaper);
    const auto po = m.page(0).findTexts(u"txtPO");
    ASSERT_EQ(po.size(), 3u);
    // P1: two rows of cells, 800 high: the control grows by 155, the section to 965
    EXPECT_EQ(po[1]->box.top, 965 + 75);
    // P2: one row (400) inside the 645 of the control: no growth
    EXPECT_EQ(po[2]->box.top, 965 + 810 + 75);
    const auto below = m.page(0).findTexts(u"txtBelow");
    // The first instance's control grew by 155 (800 - 645), so the text under it moved down by the
    // same.
    EXPECT_EQ(below[0]->box.top, 700 + 155);
    // The second instance's section starts at 965 and has no growth, so its lower text keeps its
    // own 700 offset.
    EXPECT_EQ(below[1]->box.top, 965 + 700);
    // P3: no rows, an empty vendor area, the block keeps its height
    EXPECT_EQ(m.page(0).findTexts(u"txtName").size(), 13u);
}

TEST(SubReport, ContentIsClippedToTheControlsWidth)
{
    Report r;
    noMargins(r);
    r.setRecordset(rows({"PO"}, {{"P1"}}));
    r.detail().setHeight(500);
    SubReport& control = r.detail().addSubReport("SubReport1", {1000, 0, 6855, 400});
    // The content is 6976 wide but the control only 6855, so anything past 1000 + 6855 = 7855 is
    // cut.
    r.detail().onFormat = [&](const FormatInfo&) { control.setReport(cells(8, 8, 6976)); };
    const PageModel& m = r.run(kTestPaper);
    const auto names = m.page(0).findTexts(u"txtName");
    ASSERT_EQ(names.size(), 8u);
    // The seventh cell ends at 1000 + 6 × 872 + 50 + 772 = 7054, inside the control, so it carries
    // no clip.
    EXPECT_TRUE(names[6]->clip().isEmpty());
    // the last cell reaches 1000 + 6104 + 50 + 772 = 7926 > 7855
    EXPECT_EQ(names[7]->clip().right(), 1000 + 6855);
}

TEST(SubReport, EachInstanceRunsItsOwnReportAndIsEmptyAfterwards)
{
    Report r;
    r.setRecordset(rows({"PO", "N"}, {{"P1", 2}, {"P2", 1}}));
    r.detail().setHeight(500);
    SubReport& control = r.detail().addSubReport("SubReport1", {0, 0, 6976, 400});
    int subFormats = 0;
    r.detail().onFormat = [&](const FormatInfo& info) {
        // This is checked before setReport: once an instance has run, its report is gone from the
        // control, so both rows see nullptr.
        EXPECT_EQ(control.report(), nullptr);   // the previous instance's report was used up
        // Only the first row gets a report. The second instance, left with none, lays out no
        // cells, so the inner detail formats twice in all and two names appear.
        if (info.row == 0) {
            auto sub = cells(2, 8, 6976);
            sub->detail().onFormat = [&](const FormatInfo&) { ++subFormats; };
            control.setReport(std::move(sub));
        }
    };
    const PageModel& m = r.run();
    EXPECT_EQ(subFormats, 2);
    EXPECT_EQ(m.texts(u"txtName").size(), 2u);
}

TEST(SubReport, ASubreportBelowTheCodeSetHeightIsNeitherRunNorDrawn)
{
    Report r;
    r.setRecordset(rows({"PO"}, {{"P1"}}));
    auto [gh, gf] = r.addGroup("GH1", "GF1");
    gf.setHeight(1740);
    SubReport& totals = gf.addSubReport("SubReport2", {1170, 990, 6976, 750});
    int subFormats = 0;
    gf.onFormat = [&](const FormatInfo&) {
        auto sub = cells(3, 8, 6976);
        sub->detail().onFormat = [&](const FormatInfo&) { ++subFormats; };
        totals.setReport(std::move(sub));
        // Lowering the footer's height to 990 inside its own format leaves the subreport, which
        // starts at top 990, wholly outside the section, so its report is never formatted.
        gf.setHeight(990);
    };
    const PageModel& m = r.run();
    EXPECT_EQ(subFormats, 0);
    EXPECT_FALSE(m.contains(0, u"txtName"));
}

TEST(SubReport, AnInstanceTallerThanAPageSplitsBetweenSubreportRows)
{
    Report r;
    noMargins(r);
    r.setRecordset(rows({"PO"}, {{"P1"}}));
    r.detail().setHeight(500);
    SubReport& control = r.detail().addSubReport("SubReport1", {0, 100, 8000, 400});
    // 60 rows of 400 twips, one per row: 24000 twips, about two and a half pages
    r.detail().onFormat = [&](const FormatInfo&) { control.setReport(cells(60, 1, 8000)); };
    const PageModel& m = r.run(kTestPaper);
    ASSERT_EQ(m.pageCount(), 3);
    int total = 0;
    for (int p = 0; p < 3; ++p) {
        for (const TextItem* t : m.page(p).findTexts(u"txtName")) {
            // An empty clip means the cell was placed whole, and every cell must end at or above
            // 10000.
            EXPECT_TRUE(t->clip().isEmpty()) << "a cell cut in two on page " << p;
            EXPECT_LE(t->box.bottom(), 10000);
            ++total;
        }
    }
    EXPECT_EQ(total, 60);
    EXPECT_EQ(m.text(1, u"txtName"), "V24");   // 100 + 24 x 400 = 9700 fit on the first page
}

TEST(SubReport, AnExceptionInsideASubreportAbortsTheParentRun)
{
    Report r;
    r.setRecordset(rows({"PO"}, {{"P1"}}));
    r.detail().setHeight(500);
    SubReport& control = r.detail().addSubReport("SubReport1", {0, 0, 6976, 400});
    r.detail().onFormat = [&](const FormatInfo&) {
        auto sub = cells(1, 8, 6976);
        // The throw happens when the subreport runs during the parent's detail format, and it is
        // not caught on the way, so it reaches the caller of run().
        sub->onInitialize = [] { throw std::runtime_error("vendor query failed"); };
        control.setReport(std::move(sub));
    };
    EXPECT_THROW(r.run(), std::runtime_error);
}
