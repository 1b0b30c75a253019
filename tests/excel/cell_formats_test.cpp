// The cell-format routines and the page setup every export shares.
#include "excel/cell_formats.h"
#include "excel/excel_page_setup.h"
#include "query/query_criteria.h"
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

namespace kelvora::excel {
namespace {

using sheet::CellArea;
using sheet::HAlign;
using sheet::VAlign;

TEST(CellFormats, MergeRoutinesLeaveOneAlignedCellWithoutWrapping)
{
    // Each routine runs on A5:C5 of a new workbook and must leave one merged area over it.
    struct Case {
        void (*routine)(sheet::Worksheet&);
        HAlign expected;
    };
    for (const Case& c : {Case{MergeLeft, HAlign::Left}, Case{MergeCenter, HAlign::Center},
                          Case{MergeRight, HAlign::Right}}) {
        sheet::Workbook book;
        sheet::Worksheet& ws = book.activeSheet();
        ws.range("A5:C5").select();
        ws.selection().setWrapText(true);   // the routine turns it off again
        c.routine(ws);
        ASSERT_EQ(ws.mergedAreas().size(), 1u);
        // CellArea lists the first row, first column, last row and last column, so A5:C5 is {5, 1,
        // 5, 3}.
        EXPECT_EQ(ws.mergedAreas()[0], (CellArea{5, 1, 5, 3}));
        for (int col = 1; col <= 3; ++col) {
            // Every cell of the merged area carries the alignment, not only its first cell.
            EXPECT_EQ(ws.style(5, col).horizontalAlignment, c.expected);
            EXPECT_EQ(ws.style(5, col).verticalAlignment, VAlign::Center);
            EXPECT_FALSE(ws.style(5, col).wrapText);
            EXPECT_FALSE(ws.style(5, col).shrinkToFit);
        }
        // Nothing outside the selection changes.
        EXPECT_EQ(ws.style(5, 4).horizontalAlignment, HAlign::General);
    }
}

TEST(CellFormats, AlignRoutinesAlignEveryCellWithoutMerging)
{
    sheet::Workbook book;
    sheet::Worksheet& ws = book.activeSheet();
    ws.range("D6:H6").select();
    AlignRight(ws);
    // Aligning merges nothing, and column C, just left of D6:H6, keeps General.
    EXPECT_TRUE(ws.mergedAreas().empty());
    for (int col = 4; col <= 8; ++col) {
        EXPECT_EQ(ws.style(6, col).horizontalAlignment, HAlign::Right);
        EXPECT_EQ(ws.style(6, col).verticalAlignment, VAlign::Center);
    }
    EXPECT_EQ(ws.style(6, 3).horizontalAlignment, HAlign::General);

    ws.range("A7:H7").select();
    AlignCenter(ws);
    EXPECT_TRUE(ws.mergedAreas().empty());
    EXPECT_EQ(ws.style(7, 1).horizontalAlignment, HAlign::Center);
    EXPECT_EQ(ws.style(7, 8).verticalAlignment, VAlign::Center);
}

TEST(CellFormats, RecordBorderDrawsAThinBottomEdgeAcrossTheRow)
{
    sheet::Workbook book;
    sheet::Worksheet& ws = book.activeSheet();
    // Row 6 up to column H means columns 1 to 8. Column 9 must stay without a bottom edge.
    RecordBorder(ws, 6, "H");
    for (int col = 1; col <= 8; ++col) {
        const sheet::Border& b = ws.style(6, col).bottom;
        EXPECT_EQ(b.lineStyle, sheet::LineStyle::Continuous);
        EXPECT_EQ(b.weight, sheet::BorderWeight::Thin);
        EXPECT_EQ(b.colorIndex, sheet::kColorIndexAutomatic);
        EXPECT_FALSE(ws.style(6, col).top.isDrawn());
    }
    EXPECT_FALSE(ws.style(6, 9).bottom.isDrawn());
    // The routine leaves the bordered row selected.
    EXPECT_EQ(ws.selectionArea(), (CellArea{6, 1, 6, 8}));
}

TEST(CellFormats, WritingConventions)
{
    sheet::Workbook book;
    sheet::Worksheet& ws = book.activeSheet();
    writeTextCell(ws, "A1", "00123");
    writePlainText(ws, "B1", "'quoted");   // as it stands: the quote stays text
    writeNumber(ws, "C1", 0.5);
    // Both writers store text, but with a different flag in ofText. writePlainText keeps the
    // leading quote as part of the text.
    EXPECT_EQ(ws.value(1, 1), sheet::CellValue::ofText("00123", true));
    EXPECT_EQ(ws.value(1, 2), sheet::CellValue::ofText("'quoted", false));
    EXPECT_EQ(ws.value(1, 3), sheet::CellValue::ofNumber(0.5));
    // The address helpers join column letters and row numbers as given. 1048576, the last row of a
    // sheet, is written out in full.
    EXPECT_EQ(rowRangeAddress("A", "H", 17), "A17:H17");
    EXPECT_EQ(cellAddress("D", 1048576), "D1048576");
}

TEST(SetupExcelPage, OrientationByReportChoiceA4AndOneCentimetreMargins)
{
    struct Case {
        int choice;
        sheet::PageOrientation orientation;
    };
    for (const Case& c : {Case{query::choice::CostList1, sheet::PageOrientation::Landscape},
                          Case{query::choice::CostList2, sheet::PageOrientation::Landscape},
                          Case{query::choice::Brief, sheet::PageOrientation::Portrait}}) {
        // SetupExcelPage reads the shared criteria when it is called, so the choice is set before
        // each call.
        query::criteria().ReportChoice = c.choice;   // read at the moment of the call
        sheet::Workbook book;
        sheet::Worksheet& ws = book.activeSheet();
        SetupExcelPage(ws);
        const sheet::PageSetup& p = ws.pageSetup();
        EXPECT_EQ(p.orientation(), c.orientation) << c.choice;
        // Paper size 9 is A4, and 28.3464566929 points is one centimetre, 72 / 2.54.
        EXPECT_EQ(p.paperSize(), 9);
        for (double m : {p.leftMargin(), p.rightMargin(), p.topMargin(), p.bottomMargin()})
            EXPECT_NEAR(m, 28.3464566929, 1e-9);
        EXPECT_EQ(p.headerMargin(), 0);
        EXPECT_EQ(p.footerMargin(), 0);
    }
    // Resets the shared criteria so that later tests do not inherit the last report choice.
    query::resetCriteria();
}

}  // namespace
}  // namespace kelvora::excel
