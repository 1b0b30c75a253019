/*
 * Exercises a Worksheet held by a Workbook that each test builds fresh: how cell values and
 * formats are stored, read back and limited. Most format calls go through a Range, either picked
 * by address or taken from the sheet's selection. Reads come back as CellValue, CellStyle and
 * merged areas. Two helpers replay the exports' format routines, so those tests also check that
 * selecting first and then formatting reaches the right cells.
 */
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvora::sheet {
namespace {

class WorksheetTest : public ::testing::Test {
protected:
    // Declared before `sheet` so that it is built first, because `sheet` binds to its active sheet
    // while the fixture is constructed.
    Workbook book;
    Worksheet& sheet = book.activeSheet();

    // The two cell-format routines the exports use, written as they are.
    void mergeLeft() {
        // The routine formats whatever area the sheet has selected when it runs, so a caller must
        // select first.
        Range s = sheet.selection();
        s.setHorizontalAlignment(HAlign::Left);
        s.setVerticalAlignment(VAlign::Center);
        s.setWrapText(false);
        s.setOrientation(0);
        s.setAddIndent(false);
        s.setShrinkToFit(false);
        // Merging comes last, after the alignment has been set on every cell of the selection, and
        // the test sees that alignment on all three cells.
        s.setMergeCells(true);
    }
    void alignRight() {
        Range s = sheet.selection();
        s.setHorizontalAlignment(HAlign::Right);
        s.setVerticalAlignment(VAlign::Center);
    }
};

TEST_F(WorksheetTest, CellsHoldNumbersTextsWithOrWithoutThePrefixOrNothing) {
    // A leading apostrophe marks the text as prefixed: it is dropped from the stored text and kept
    // as the true flag of ofText.
    sheet.range("A1").setValue("'00123");
    sheet.range("B1").setValue("渥岑 公司");
    sheet.range("C1").setValue(12.5);
    sheet.range("D1").setValue(0);
    sheet.range("E1").setValue("'");
    sheet.range("F1").setValue("x");
    // Writing an empty text over "x" leaves the cell empty, not holding an empty text, unlike the
    // lone apostrophe in E1.
    sheet.range("F1").setValue("");
    sheet.cells(1, 7).setValue("=SUM(A1)");

    EXPECT_EQ(sheet.value(1, 1), CellValue::ofText("00123", true));
    EXPECT_EQ(sheet.value(1, 2), CellValue::ofText("渥岑 公司", false));
    EXPECT_EQ(sheet.value(1, 3), CellValue::ofNumber(12.5));
    EXPECT_EQ(sheet.value(1, 4), CellValue::ofNumber(0));
    EXPECT_EQ(sheet.value(1, 5), CellValue::ofText("", true));  // a lone "'" is an empty text
    EXPECT_TRUE(sheet.value(1, 6).isEmpty());
    EXPECT_EQ(sheet.value(1, 7), CellValue::ofText("=SUM(A1)", false));  // never a formula
    EXPECT_TRUE(sheet.value(2, 1).isEmpty());
    // F1 was emptied, but G1 still holds a value, so the last used column is 7 and the last used
    // row is 1.
    EXPECT_EQ(sheet.lastUsedRow(), 1);
    EXPECT_EQ(sheet.lastUsedColumn(), 7);

    // A value set on a range is written to every cell in it, here the six cells of A2:C3.
    sheet.range("A2:C3").setValue(7);
    EXPECT_EQ(sheet.value(3, 3), CellValue::ofNumber(7));
}

TEST_F(WorksheetTest, ManyTextsWrittenInAnyOrderReadBackAsWritten) {
    // Texts are stored once each; a row's cells are kept in column order
    // whatever order they come in.
    for (int r = 3000; r >= 1; --r) {
        // The rows are written from 3000 down to 1, and each row gets column 3 before 1 and 2, so
        // storage cannot rely on the order the cells are written in.
        sheet.cells(r, 3).setValue("'" + std::to_string(r * 7));
        // Only ten different texts repeat across the 3000 rows in column 1, which is where storing
        // each text once matters.
        sheet.cells(r, 1).setValue("廠商" + std::to_string(r % 10));
        sheet.cells(r, 2).setValue(r);
    }
    sheet.cells(2, 1).setValue("另一個");
    sheet.cells(5, 2).clearContents();
    for (int r = 1; r <= 3000; ++r) {
        ASSERT_EQ(sheet.value(r, 3), CellValue::ofText(std::to_string(r * 7), true)) << r;
        if (r != 2) {
            ASSERT_EQ(sheet.value(r, 1), CellValue::ofText("廠商" + std::to_string(r % 10), false)) << r;
        }
        if (r != 5) {
            ASSERT_EQ(sheet.value(r, 2), CellValue::ofNumber(r)) << r;
        }
    }
    EXPECT_EQ(sheet.value(2, 1), CellValue::ofText("另一個", false));
    EXPECT_TRUE(sheet.value(5, 2).isEmpty());
    // 3000 rows by three columns give 9000, and the test expects that count even after the clear
    // at row 5.
    EXPECT_EQ(sheet.cellStore().cellCount(), 9000u);
    std::vector<int> columns;
    // Row 7 got its cells as 3, 1, 2, yet they come back in column order.
    for (const PackedCell& cell : sheet.cellStore().row(7)) columns.push_back(cell.column);
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sheet.lastUsedRow(), 3000);
    EXPECT_EQ(sheet.lastUsedColumn(), 3);
}

TEST_F(WorksheetTest, LimitsAreCheckedAtTheCall) {
    // The last cell, row kMaxRows and column kMaxColumns, is still accepted; one past either
    // limit, or row 0, throws at cells() itself, before any value is set.
    EXPECT_NO_THROW(sheet.cells(kMaxRows, kMaxColumns).setValue(1));
    EXPECT_THROW(sheet.cells(kMaxRows + 1, 1), SheetError);
    EXPECT_THROW(sheet.cells(1, kMaxColumns + 1), SheetError);
    EXPECT_THROW(sheet.cells(0, 1), SheetError);
    EXPECT_THROW(sheet.range("A1048577"), SheetError);
    EXPECT_THROW(sheet.rows(kMaxRows + 1), SheetError);

    std::string longest;
    // Each added character takes several bytes in UTF-8, so the limit passing here shows the
    // length is counted in characters.
    for (int i = 0; i < kMaxTextLength; ++i) longest += "字";  // characters, not bytes
    EXPECT_NO_THROW(sheet.range("A1").setValue(longest));
    EXPECT_NO_THROW(sheet.range("A2").setValue("'" + longest));  // the prefix is not counted
    // One character over the limit throws, and the cell is left empty rather than holding a
    // cut-down text.
    EXPECT_THROW(sheet.range("A3").setValue(longest + "x"), SheetError);
    EXPECT_TRUE(sheet.value(3, 1).isEmpty());

    EXPECT_THROW(sheet.range("A3").setValue("x\xff" "y"), SheetError);  // would corrupt the file
    // Both malformed UTF-8 texts are refused, and A3 stays empty afterwards.
    EXPECT_THROW(sheet.range("A3").setValue("\xe5\xad"), SheetError);     // a cut-off character
    EXPECT_TRUE(sheet.value(3, 1).isEmpty());
    EXPECT_THROW(sheet.range("A4").setValue(std::numeric_limits<double>::quiet_NaN()), SheetError);
    // A value cannot be set on a whole column, and out-of-range width, height and font size each
    // throw as well.
    EXPECT_THROW(sheet.columns("A:A").setValue(1), SheetError);
    EXPECT_THROW(sheet.range("A1").setColumnWidth(256), SheetError);
    EXPECT_THROW(sheet.range("A1").setRowHeight(410), SheetError);
    EXPECT_THROW(sheet.range("A1").font().setSize(0), SheetError);
}

TEST_F(WorksheetTest, SelectionIsWhatTheFormatRoutinesAct) {
    // A new sheet's selection is A1.
    EXPECT_EQ(sheet.selectionArea(), parseAddress("A1"));

    sheet.range("A5:C5").setValue("left");
    sheet.range("A5:C5").select();
    // The merge and the alignment land on A5:C5 because that area was just selected.
    mergeLeft();
    ASSERT_EQ(sheet.mergedAreas().size(), 1u);
    EXPECT_EQ(sheet.mergedAreas()[0], parseAddress("A5:C5"));
    // mergeCells is true for any cell inside the merged area, not only its first cell.
    EXPECT_TRUE(sheet.range("B5").mergeCells());
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(sheet.style(5, c).horizontalAlignment, HAlign::Left);
        EXPECT_EQ(sheet.style(5, c).verticalAlignment, VAlign::Center);
        EXPECT_FALSE(sheet.style(5, c).wrapText);
    }

    sheet.range("D6:H6").select();
    alignRight();
    // Aligning the new selection D6:H6 adds no merge of its own, so A5:C5 stays the only merged
    // area.
    EXPECT_TRUE(sheet.mergedAreas().size() == 1u);
    for (int c = 4; c <= 8; ++c) {
        EXPECT_EQ(sheet.style(6, c).horizontalAlignment, HAlign::Right);
        EXPECT_EQ(sheet.style(6, c).verticalAlignment, VAlign::Center);
        EXPECT_FALSE(sheet.range(6, c, 6, c).mergeCells());
    }
    // Columns 3 and 9 are just outside D6:H6, so their alignment is still the default General.
    EXPECT_EQ(sheet.style(6, 3).horizontalAlignment, HAlign::General);
    EXPECT_EQ(sheet.style(6, 9).horizontalAlignment, HAlign::General);
}

TEST_F(WorksheetTest, AnOverlappingMergeIsAnError) {
    sheet.range("A1:H1").setMergeCells(true);
    sheet.range("B3:C6").setMergeCells(true);
    // Every entry shares at least one cell with A1:H1 or B3:C6; the full-width row A1:XFD1 covers
    // A1:H1 as well.
    for (const char* overlapping : {"H1:I1", "A1:B2", "C1", "A1:H2", "C6:D7", "A4:B4", "C3:C3", "A1:XFD1"}) {
        SCOPED_TRACE(overlapping);
        Range r = sheet.range(overlapping);
        // C1 and C3:C3 are single cells, which the test skips because merging one cell never
        // conflicts.
        if (r.area().isSingleCell()) continue;  // a single cell is never merged
        EXPECT_THROW(r.setMergeCells(true), SheetError);
    }
    // The whole column C crosses B3:C6, so it too is refused, and the two first merges remain the
    // only ones.
    EXPECT_THROW(sheet.columns("C:C").setMergeCells(true), SheetError);
    EXPECT_EQ(sheet.mergedAreas().size(), 2u);

    // The same area again, neighbours and single cells are fine.
    EXPECT_NO_THROW(sheet.range("A1:H1").setMergeCells(true));
    EXPECT_NO_THROW(sheet.range("I1:J1").setMergeCells(true));
    EXPECT_NO_THROW(sheet.range("B7:C7").setMergeCells(true));
    EXPECT_NO_THROW(sheet.range("K1").setMergeCells(true));
    EXPECT_EQ(sheet.mergedAreas().size(), 4u);
    // Row 5, column 3 lies inside B3:C6 (rows 3 to 6, columns 2 to 3); column 4 is outside it.
    EXPECT_EQ(sheet.mergedAreaAt(5, 3), parseAddress("B3:C6"));  // found from a middle row
    EXPECT_FALSE(sheet.mergedAreaAt(5, 4).has_value());

    // Unmerging from the single cell C4, inside B3:C6, removes the whole area, so B3 is no longer
    // merged and C4:D4 can then be merged.
    sheet.range("C4").setMergeCells(false);
    EXPECT_FALSE(sheet.mergedAreaAt(3, 2).has_value());
    EXPECT_NO_THROW(sheet.range("C4:D4").setMergeCells(true));
}

TEST_F(WorksheetTest, BordersGoOnTheRangesOuterEdgeCells) {
    Range header = sheet.range("A5:H5");
    // A border set through a range applies to the cells on that edge of the range: the top edge of
    // A5:H5 goes on all eight cells of row 5.
    header.borders(BorderEdge::Top).setLineStyle(LineStyle::Continuous);
    header.borders(BorderEdge::Top).setWeight(BorderWeight::Medium);
    header.borders(BorderEdge::Top).setColorIndex(kColorIndexAutomatic);
    header.borders(BorderEdge::Bottom).setLineStyle(LineStyle::Continuous);
    header.borders(BorderEdge::Bottom).setWeight(BorderWeight::Thin);

    Range block = sheet.range("A10:C12");
    block.borders(BorderEdge::Bottom).setWeight(BorderWeight::Hairline);  // a weight alone draws a line
    // The left edge of A10:C12 goes only on column 1, and its bottom edge only on row 12.
    block.borders(BorderEdge::Left).setLineStyle(LineStyle::Continuous);

    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(sheet.style(5, c).top, (Border{LineStyle::Continuous, BorderWeight::Medium, kColorIndexAutomatic}));
        EXPECT_EQ(sheet.style(5, c).bottom, (Border{LineStyle::Continuous, BorderWeight::Thin, kColorIndexAutomatic}));
        // The line is set only on the range's own cells: the neighbours' bottom of row 4 and top
        // of row 6 stay undrawn.
        EXPECT_FALSE(sheet.style(4, c).bottom.isDrawn());
        EXPECT_FALSE(sheet.style(6, c).top.isDrawn());
    }
    EXPECT_FALSE(sheet.style(5, 9).top.isDrawn());
    // Reading the edge back through the range gives the weight set on it.
    EXPECT_EQ(header.borders(BorderEdge::Top).weight(), BorderWeight::Medium);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(sheet.style(10, c).bottom.isDrawn());
        EXPECT_FALSE(sheet.style(11, c).bottom.isDrawn());
        EXPECT_EQ(sheet.style(12, c).bottom.weight, BorderWeight::Hairline);
        EXPECT_TRUE(sheet.style(12, c).bottom.isDrawn());
    }
    for (int r = 10; r <= 12; ++r) {
        EXPECT_TRUE(sheet.style(r, 1).left.isDrawn());
        EXPECT_FALSE(sheet.style(r, 2).left.isDrawn());
    }

    // Setting LineStyle None on the bottom edge removes that line and leaves the top edge as it
    // was.
    header.borders(BorderEdge::Bottom).setLineStyle(LineStyle::None);
    EXPECT_FALSE(sheet.style(5, 1).bottom.isDrawn());
    EXPECT_TRUE(sheet.style(5, 1).top.isDrawn());
    // Colour index 3 is refused for a border.
    EXPECT_THROW(header.borders(BorderEdge::Top).setColorIndex(3), SheetError);
}

TEST_F(WorksheetTest, SelectAllCellsSetsTheSheetWideDefaults) {
    // A1 is formatted before everything is selected, and the test expects it to keep bold while
    // taking the later sheet-wide settings.
    sheet.range("A1").font().setBold(true);  // formatted before: keeps bold, takes the rest
    sheet.columns("A:A").setColumnWidth(10);
    // Column widths set before the select-all survive it: A stays 10, and column 5, inside D:H,
    // stays 9.
    sheet.columns("D:H").setColumnWidth(9);
    sheet.cells().select();
    Range all = sheet.selection();
    // Row height, alignment and font size set on the whole-sheet selection become defaults for
    // every row and cell, down to row kMaxRows.
    all.setRowHeight(20);
    all.setVerticalAlignment(VAlign::Center);
    all.font().setSize(10);
    // Row 1 is set afterwards to 23, overriding the sheet-wide 20 for that row only.
    sheet.rows("1:1").setRowHeight(23);
    sheet.range("A1").font().setName("標楷體");
    sheet.range("A1").font().setSize(20);

    EXPECT_EQ(sheet.rowHeight(1), 23);
    EXPECT_EQ(sheet.rowHeight(2), 20);
    EXPECT_EQ(sheet.rowHeight(kMaxRows), 20);
    EXPECT_EQ(sheet.columnWidth(1), 10);
    EXPECT_EQ(sheet.columnWidth(5), 9);
    EXPECT_EQ(sheet.columnWidth(9), kDefaultColumnWidth);

    // A cell never written to still reports the sheet-wide centre alignment and size 10, with the
    // default font name and no bold.
    const CellStyle& far = sheet.style(5000, 300);
    EXPECT_EQ(far.verticalAlignment, VAlign::Center);
    EXPECT_EQ(far.fontSize, 10);
    EXPECT_EQ(far.fontName, kDefaultFontName);
    EXPECT_FALSE(far.bold);
    const CellStyle& a1 = sheet.style(1, 1);
    EXPECT_TRUE(a1.bold);
    EXPECT_EQ(a1.fontName, "標楷體");
    EXPECT_EQ(a1.fontSize, 20);
    EXPECT_EQ(a1.verticalAlignment, VAlign::Center);

    // A whole row's format wins over a whole column's where they cross.
    sheet.rows("3:3").font().setSize(14);
    // Where the two cross, the cell gets both the row's size 14 and the column's bold; the same
    // row's other cells get the size only, and the column's other cells the bold only.
    sheet.columns("C:C").font().setBold(true);
    EXPECT_EQ(sheet.style(3, 3).fontSize, 14);
    EXPECT_TRUE(sheet.style(3, 3).bold);
    EXPECT_TRUE(sheet.style(900, 3).bold);
    EXPECT_EQ(sheet.style(3, 4).fontSize, 14);
    EXPECT_FALSE(sheet.style(3, 4).bold);

    // Setting every column's width replaces the single ones.
    sheet.cells().setColumnWidth(5);
    // The width set through cells() overrides the earlier width of 10 on column 1.
    EXPECT_EQ(sheet.columnWidth(1), 5);
}

TEST_F(WorksheetTest, EqualFormatsShareOneStyle) {
    // Rows 6 to 2000 each get the same right alignment on D:H and the same thin bottom border on
    // A:H.
    for (int r = 6; r <= 2000; ++r) {
        sheet.range(r, 4, r, 8).select();
        alignRight();
        Range row = sheet.range(r, 1, r, 8);
        row.borders(BorderEdge::Bottom).setLineStyle(LineStyle::Continuous);
        row.borders(BorderEdge::Bottom).setWeight(BorderWeight::Thin);
    }
    // default, right+centre, right+centre+border, border, and the steps between
    EXPECT_LE(book.styles().size(), 6u);
    EXPECT_EQ(sheet.styleId(6, 4), sheet.styleId(2000, 8));
}

TEST_F(WorksheetTest, PageSetupHoldsWhatTheExportsSet) {
    PageSetup& p = sheet.pageSetup();
    EXPECT_EQ(p.orientation(), PageOrientation::Portrait);
    EXPECT_EQ(p.paperSize(), kPaperPrinterDefault);
    p.setOrientation(PageOrientation::Landscape);
    p.setPaperSize(kPaperA4);
    // One centimetre is 0.3937 inches, and at 72 points an inch that is about 28.3465 points,
    // matching centimetersToPoints(1).
    double cm = inchesToPoints(0.393700787401575);
    EXPECT_NEAR(cm, 28.3465, 1e-4);
    EXPECT_NEAR(centimetersToPoints(1), cm, 1e-9);
    p.setLeftMargin(cm);
    p.setRightMargin(cm);
    p.setTopMargin(cm);
    p.setBottomMargin(cm);
    // A header margin converted from 0 inches and a footer margin given as 0 points both come out
    // as 0.
    p.setHeaderMargin(inchesToPoints(0));
    p.setFooterMargin(0);
    p.setCenterHorizontally(true);
    p.setPrintArea("A1:H48");
    p.setPrintTitleRows("1:5");
    EXPECT_EQ(p.leftMargin(), cm);
    EXPECT_EQ(p.headerMargin(), 0);
    EXPECT_EQ(p.printArea(), parseAddress("A1:H48"));
    // Print areas and title rows are kept as parsed CellAreas, so "1:5" becomes rows 1 to 5 across
    // every column.
    EXPECT_EQ(p.printTitleRows(), parseAddress("1:5"));
    EXPECT_THROW(p.setLeftMargin(-1), SheetError);
    // Title rows must be whole rows, so the cell range A1:B2 is refused; a negative margin and
    // paper size 300 are refused too.
    EXPECT_THROW(p.setPrintTitleRows("A1:B2"), SheetError);
    EXPECT_THROW(p.setPaperSize(300), SheetError);
    // An empty text clears the print area rather than failing to parse.
    p.setPrintArea("");
    EXPECT_FALSE(p.printArea().has_value());
}

TEST(Workbook, OwnsItsSheetsAndChecksTheirNames) {
    Workbook book;
    // A new workbook starts with a single sheet named Sheet1, and that sheet is active.
    EXPECT_EQ(book.worksheetCount(), 1);
    EXPECT_EQ(book.activeSheet().name(), "Sheet1");
    book.addWorksheet("表五");
    // Adding a second sheet with the same name throws, as does a name containing a slash.
    EXPECT_THROW(book.addWorksheet("表五"), SheetError);
    EXPECT_THROW(book.addWorksheet("a/b"), SheetError);
    // Sheet indexes start at 0, so 1 is the newly added sheet and 2 is past the end of a two-sheet
    // book.
    book.activate(1);
    EXPECT_EQ(book.activeSheet().name(), "表五");
    EXPECT_THROW(book.activate(2), SheetError);

    // After the move, formatting and reading back through the moved-to workbook must still reach a
    // working sheet and style table.
    Workbook moved = std::move(book);  // sheets keep their styles through a move
    moved.activeSheet().range("A1").font().setBold(true);
    EXPECT_TRUE(moved.activeSheet().style(1, 1).bold);
}

}  // namespace
}  // namespace kelvora::sheet
