// Saves workbooks and reads the files back with unzip: cells, merges,
// widths, heights, styles and page setup as the sheet XML holds them, and
// what a failed save leaves behind.
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <csignal>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace kelvora::sheet {
namespace {

namespace fs = std::filesystem;

// Wraps the text in single quotes for a POSIX shell and turns each embedded quote into '\''
// (close, escaped quote, reopen), so ab'c becomes 'ab'\''c' and paths or scripts pass through
// popen and system as one word.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One member of the zip file, read with unzip -p.
std::string zipMember(const fs::path& file, const std::string& member) {
    // stderr is discarded, so a missing member or a file unzip cannot read leaves stdout empty,
    // and callers test for an empty string instead of an error.
    std::string cmd = "unzip -p " + quoted(file.string()) + " " + quoted(member) + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    // The exit status from pclose is ignored, so the returned text is the only sign of success.
    return out;
}

// Reads the whole file as bytes. The tests use it to show that a refused save left the old
// contents byte for byte.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The next search starts one past the last hit rather than past its end, so overlapping pieces
// count: "aaa" holds "aa" twice.
int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Excel stores a column width with the cell padding added: 10 -> 10.7109375.
std::string storedWidth(double width) {
    // Turns the width into pixels (7 per character plus 5 of padding), back into characters, and
    // truncates to 1/256: 10 gives 75/7 = 10.714…, times 256 is 2742.86, truncated to 2742, and
    // 2742/256 = 10.7109375.
    double stored = static_cast<int>((width * 7 + 5) / 7 * 256) / 256.0;
    std::ostringstream os;
    // Sixteen digits print the binary fraction exactly as the writer states it, and trailing zeros
    // are still left off.
    os.precision(16);
    os << stored;
    return os.str();
}

// Each test gets its own empty folder. The process id plus a random number keeps parallel runs of
// the suite from sharing one.
class XlsxSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("kelvora_sheet_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full rights back first, because a test leaves the folder read-only and
        // remove_all could not empty it otherwise. Both calls take an error_code, so clean-up
        // never throws.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Lists only the plain names directly inside the folder, in no set order. The tests use it to
    // show that no scratch file was left beside the workbook.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    // A small sheet laid out the way the brief list writes its pages.
    static void fillBriefList(Workbook& book) {
        Worksheet& s = book.activeSheet();
        s.columns("A:A").setColumnWidth(10);
        s.columns("B:B").setColumnWidth(9);
        s.columns("C:C").setColumnWidth(27);
        s.columns("D:H").setColumnWidth(9);
        // Formats set through a selection of all cells become the sheet-wide format, which the
        // test reads back as defaultRowHeight 20.
        s.cells().select();
        s.selection().setRowHeight(20);
        s.selection().setVerticalAlignment(VAlign::Center);

        s.range("A1:H1").select();
        s.selection().setHorizontalAlignment(HAlign::Center);
        s.selection().setMergeCells(true);
        // Row 1 alone overrides the sheet-wide height of 20 with 23.
        s.rows("1:1").setRowHeight(23);
        s.range("A1").setValue("測試公司");
        s.range("A1").font().setName("標楷體");
        s.range("A1").font().setSize(20);
        s.range("A1").font().setBold(true);

        Range caption = s.range("A5:H5");
        caption.borders(BorderEdge::Top).setLineStyle(LineStyle::Continuous);
        caption.borders(BorderEdge::Top).setWeight(BorderWeight::Medium);
        caption.borders(BorderEdge::Bottom).setLineStyle(LineStyle::Continuous);
        caption.borders(BorderEdge::Bottom).setWeight(BorderWeight::Thin);
        s.range("A5").setValue("工單單號");

        for (int r = 6; r <= 8; ++r) {
            // The leading apostrophe makes the value text, so r = 6 stores "006" and not the
            // number 6. The test checks that the apostrophe never reaches the file.
            s.cells(r, 1).setValue("'00" + std::to_string(r));
            // For r = 7 this is 10.5, the value the test looks for in D7.
            s.cells(r, 4).setValue(r * 1.5);
            s.range(r, 4, r, 8).setHorizontalAlignment(HAlign::Right);
            s.range(r, 1, r, 8).borders(BorderEdge::Bottom).setLineStyle(LineStyle::Continuous);
        }
        s.range("G9:H9").setMergeCells(true);
        s.range("G9").setValue(33.33);  // a number as the value of a merged area

        PageSetup& p = s.pageSetup();
        // The inch figure goes in so that pageMargins states it back unchanged in inches.
        double cm = inchesToPoints(0.393700787401575);
        p.setPaperSize(kPaperA4);
        p.setLeftMargin(cm);
        p.setRightMargin(cm);
        p.setTopMargin(cm);
        p.setBottomMargin(cm);
        // Zero header and footer margins are written as header="0" footer="0", in contrast with
        // the 0.3 defaults that another test expects.
        p.setHeaderMargin(inchesToPoints(0));
        p.setFooterMargin(inchesToPoints(0));
    }

    fs::path dir;
};

TEST_F(XlsxSaveTest, ASavedWorkbookReadsBackWithItsCellsMergesSizesAndPage) {
    Workbook book;
    fillBriefList(book);
    // The writer ignores the extension, so unzip still reads the .xls name as a zip package.
    fs::path file = dir / "book.xls";  // .xlsx content whatever the extension
    book.save(file.string());

    std::string sheet = zipMember(file, "xl/worksheets/sheet1.xml");
    std::string styles = zipMember(file, "xl/styles.xml");
    // Only the sheet is asserted. If unzip failed, every later search would fail in a way that
    // hides the cause.
    ASSERT_FALSE(sheet.empty()) << "unzip could not read the saved file";

    // Cells reach down to row 9 through the G9:H9 merge and across to column H through the title
    // merge, so the used range is A1:H9.
    EXPECT_NE(sheet.find("<dimension ref=\"A1:H9\"/>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<mergeCell ref=\"A1:H1\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<mergeCell ref=\"G9:H9\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<mergeCells count=\"2\">"), std::string::npos);
    EXPECT_NE(sheet.find("defaultRowHeight=\"20\""), std::string::npos);
    // The pattern lets other attributes come between the row number and ht, so only the height
    // value is checked.
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<row r=\"1\"[^>]* ht=\"23\"")));
    // Row 7 holds 7 × 1.5 = 10.5. The style number is matched by \d+ because ids depend on the
    // order in which styles were made.
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"D7\" s=\"\\d+\"><v>10.5</v></c>")));
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"G9\" s=\"\\d+\"><v>33.33</v></c>")));
    // Texts stand in their cells (the rows are written one by one, without
    // a shared table of texts).
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"A6\" s=\"\\d+\" t=\"inlineStr\"><is><t>006</t></is></c>")))
        << "the text prefix is not part of the value";
    // No apostrophe anywhere in the sheet XML, so none of the text prefixes from rows 6 to 8 was
    // stored.
    EXPECT_EQ(sheet.find("'"), std::string::npos);
    EXPECT_NE(sheet.find("<t>測試公司</t>"), std::string::npos);

    EXPECT_NE(sheet.find("<pageMargins left=\"0.393700787401575\" right=\"0.393700787401575\" "
                         "top=\"0.393700787401575\" bottom=\"0.393700787401575\" header=\"0\" footer=\"0\"/>"),
              std::string::npos)
        << sheet;
    // kPaperA4 is written as paperSize 9. Portrait is stated even though the sheet never set it.
    EXPECT_NE(sheet.find("<pageSetup paperSize=\"9\" orientation=\"portrait\"/>"), std::string::npos);

    // Column widths: one run per stretch of equal columns, none overlapping,
    // the rest of the sheet in one run carrying the sheet-wide format.
    std::regex col("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([0-9.]+)\"");
    // Collects min, max and width from every col element in document order, so a missing, merged
    // or reordered run fails the comparison.
    std::vector<std::tuple<int, int, std::string>> runs;
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), col); it != std::sregex_iterator(); ++it)
        runs.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3]);
    std::vector<std::tuple<int, int, std::string>> expected = {
        {1, 1, storedWidth(10)}, {2, 2, storedWidth(9)}, {3, 3, storedWidth(27)},
        {4, 8, storedWidth(9)},  {9, 16384, storedWidth(kDefaultColumnWidth)}};
    EXPECT_EQ(runs, expected);

    // Each distinct style in use once (the model also holds the steps
    // between, which nothing uses).
    const Worksheet& ws = book.worksheet(0);
    // The default and sheet-wide ids are counted even if no cell refers to them, since the writer
    // must still emit both.
    std::set<StyleId> used{kDefaultStyleId, ws.sheetStyleId()};
    for (int r = 1; r <= ws.cellStore().rowCount(); ++r)
        for (const PackedCell& cell : ws.cellStore().row(r)) used.insert(cell.style);
    for (const auto& [c, id] : ws.columnStyles()) used.insert(id);
    for (const auto& [r, id] : ws.rowStyles()) used.insert(id);
    // Seven styles in use, while the model holds more. The next check shows the writer emits only
    // those in use.
    EXPECT_EQ(used.size(), 7u);  // default, sheet-wide, title, its neighbours, caption, detail, right-aligned
    // cellXfs count must equal the styles in use, so styles that nothing references are not
    // written.
    EXPECT_NE(styles.find("<cellXfs count=\"" + std::to_string(used.size()) + "\">"), std::string::npos)
        << styles;
    // The title font appears exactly once in styles.xml, however many styles refer to it.
    EXPECT_EQ(countOf(styles, "<name val=\"標楷體\"/>"), 1);
    EXPECT_NE(styles.find("<top style=\"medium\">"), std::string::npos);
    EXPECT_NE(styles.find("<bottom style=\"thin\">"), std::string::npos);
    EXPECT_NE(styles.find("<b/><sz val=\"20\"/>"), std::string::npos);
}

// A text holding characters XML forbids (U+FFFE, U+FFFF, control
// characters) still gives a workbook every part of which an XML parser
// reads whole, and the spreadsheet reader finds U+FFFD in their place.
TEST_F(XlsxSaveTest, EveryPartOfASavedWorkbookIsXmlWhateverItsTexts) {
    Workbook book;
    Worksheet& s = book.activeSheet();
    // Puts the two noncharacters, two control characters and a tab into one text. As the next
    // expectation shows, setValue replaces only the two noncharacters with U+FFFD and keeps the
    // control characters and the tab in the model.
    s.range("A1").setValue(std::string_view("'月曆\xEF\xBF\xBF\xEF\xBF\xBE\x01\x1F\t 加急"));
    // Characters already valid in XML next to the replacement character pass unchanged.
    s.range("A2").setValue(std::string_view("'\xEF\xBF\xBD\xEF\xBF\xBC正常"));
    EXPECT_EQ(s.range("A1").value().text, "月曆\xEF\xBF\xBD\xEF\xBF\xBD\x01\x1F\t 加急");
    EXPECT_EQ(s.range("A2").value().text, "\xEF\xBF\xBD\xEF\xBF\xBC正常");
    const fs::path file = dir / "texts.xlsx";
    book.save(file.string());
    // minidom raises on any malformed XML or .rels member, which makes Python exit non-zero. The
    // last line then prints the reader's value for A1 as a repr.
    const std::string script =
        "import sys, zipfile, xml.dom.minidom, openpyxl\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for n in z.namelist():\n"
        "    if n.endswith('.xml') or n.endswith('.rels'): xml.dom.minidom.parseString(z.read(n))\n"
        "print(repr(openpyxl.load_workbook(sys.argv[1]).active['A1'].value))\n";
    // stderr is merged into the output, so a parser traceback shows in the failure message.
    const std::string command = "/usr/bin/python3 -c " + quoted(script) + " " + quoted(file.string()) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose returns the script's exit status, so 0 means every part parsed and openpyxl opened
    // the file.
    EXPECT_EQ(::pclose(pipe), 0) << out;
    // The control characters in the library's escape form, which this
    // reader leaves as it stands.
    EXPECT_EQ(out, "'月曆\ufffd\ufffd_x0001__x001F_\\t 加急'\n");
}

TEST_F(XlsxSaveTest, ANumberFormatIsPartOfTheCellsStyleAndSaved) {
    Workbook book;
    Worksheet& ws = book.activeSheet();
    ws.range("A1:B1").setValue(1234.6);
    ws.range("A1:B1").setNumberFormat("#,##0");
    ws.range("C1").setValue(7.25);
    ws.range("D1").setValue(0.5);
    ws.range("D1").setNumberFormat("0.00%");
    EXPECT_EQ(ws.range("B1").numberFormat(), "#,##0");
    EXPECT_EQ(ws.range("C1").numberFormat(), "");
    // Equal value and format give the same style id, so A1 and B1 share one entry in styles.xml.
    EXPECT_EQ(ws.range("A1").style(), ws.range("B1").style());
    // C1 has no format, so its style differs from that of the formatted cells beside it.
    EXPECT_FALSE(ws.range("A1").style() == ws.range("C1").style());
    // A 256-character format code is refused with SheetError on the empty cell E1. The next checks
    // show it left nothing in the styles.
    EXPECT_THROW(ws.range("E1").setNumberFormat(std::string(256, '0')), SheetError);

    fs::path file = dir / "formats.xlsx";
    book.save(file.string());
    const std::string styles = zipMember(file, "xl/styles.xml");
    const std::string sheet = zipMember(file, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(styles.empty());
    EXPECT_NE(styles.find("formatCode=\"#,##0\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("formatCode=\"0.00%\""), std::string::npos) << styles;
    // Exactly two styles apply a number format: the #,##0 style shared by A1 and B1, and the
    // percentage style of D1.
    EXPECT_EQ(countOf(styles, "applyNumberFormat=\"1\""), 2) << styles;
    // The value is written raw. Thousands separators live only in the style.
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<c r=\"A1\" s=\"\\d+\"><v>1234.6</v></c>"))) << sheet;
}

TEST_F(XlsxSaveTest, LandscapeCentringPrintAreaAndTitleRowsAreWritten) {
    Workbook book;
    Worksheet& s = book.activeSheet();
    s.range("A1").setValue(1);
    PageSetup& p = s.pageSetup();
    p.setOrientation(PageOrientation::Landscape);
    p.setPaperSize(kPaperA4);
    p.setCenterHorizontally(true);
    p.setPrintArea("A1:U56");
    p.setPrintTitleRows("1:3");
    fs::path file = dir / "wide.xlsx";
    book.save(file.string());

    std::string sheet = zipMember(file, "xl/worksheets/sheet1.xml");
    std::string workbook = zipMember(file, "xl/workbook.xml");
    EXPECT_NE(sheet.find("<pageSetup paperSize=\"9\" orientation=\"landscape\"/>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("horizontalCentered=\"1\""), std::string::npos);
    // Header and footer were never set, so their 0.3 defaults are written.
    EXPECT_NE(sheet.find("header=\"0.3\" footer=\"0.3\""), std::string::npos);  // untouched defaults
    // Print area and title rows are stored as defined names in workbook.xml with absolute
    // references, not in the sheet XML.
    EXPECT_NE(workbook.find("_xlnm.Print_Area"), std::string::npos);
    EXPECT_NE(workbook.find("$A$1:$U$56"), std::string::npos);
    EXPECT_NE(workbook.find("_xlnm.Print_Titles"), std::string::npos);
    EXPECT_NE(workbook.find("$1:$3"), std::string::npos);
}

TEST_F(XlsxSaveTest, RowsWrittenInAnyOrderAreSavedInOrderWithMergesOverSeveralRows) {
    // The exports go back to rows above (a header written before the rows
    // of the block it interrupts); the file is written row by row.
    Workbook book;
    Worksheet& s = book.activeSheet();
    // Cells go in out of order (row 10, then 7, then 2 to 4, 3 and 6), which the file must still
    // list in ascending order.
    s.range("A10").setValue("last");
    s.rows(7).setRowHeight(30);
    s.range("B2:C4").setMergeCells(true);
    s.range("B2:C4").setHorizontalAlignment(HAlign::Center);
    s.range("B2").setValue("merged");
    s.range("B2:C4").borders(BorderEdge::Bottom).setLineStyle(LineStyle::Continuous);
    s.range("E3").setValue(3);
    s.range("A3").setValue(1);
    s.range("D6:E6").setMergeCells(true);
    s.range("D6").setValue("one row");
    fs::path file = dir / "order.xlsx";
    book.save(file.string());

    std::string sheet = zipMember(file, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty());
    std::vector<int> rows;
    const std::regex row("<row r=\"(\\d+)\"");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), row); it != std::sregex_iterator(); ++it)
        rows.push_back(std::stoi((*it)[1]));
    // Rows 2 to 4 come from the styled merge B2:C4, row 6 from D6:E6, row 7 from its height alone,
    // and row 10 from its text. Rows 5, 8 and 9 hold nothing and are left out.
    EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 6, 7, 10}));
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<row r=\"7\"[^>]* ht=\"30\"")));
    EXPECT_NE(sheet.find("<mergeCell ref=\"B2:C4\"/>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<mergeCell ref=\"D6:E6\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<mergeCells count=\"2\">"), std::string::npos);
    EXPECT_NE(sheet.find("<t>merged</t>"), std::string::npos);
    EXPECT_NE(sheet.find("<t>one row</t>"), std::string::npos);
    // A3 and E3 have the default style, so they carry no s attribute. The empty merged cells B3
    // and C3 keep the centring style, and D3 is not written at all.
    EXPECT_NE(sheet.find("<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" s=\"1\"/><c r=\"C3\" s=\"1\"/>"
                         "<c r=\"E3\"><v>3</v></c></row>"),
              std::string::npos)
        << sheet;
    // Every cell of the merged area keeps its format: the edge under its
    // last row.
    std::smatch b4, b2;
    ASSERT_TRUE(std::regex_search(sheet, b4, std::regex("<c r=\"B4\" s=\"(\\d+)\"/>")));
    ASSERT_TRUE(std::regex_search(sheet, b2, std::regex("<c r=\"B2\" s=\"(\\d+)\"")));
    // The bottom border falls only on the merge's last row, so B4's style must differ from B2's
    // although both are centred.
    EXPECT_NE(b4[1], b2[1]);
}

// The workbook library counts merged areas in 16 bits; the saved sheet
// states their true number (the library's would be 4464 for 70,000, and
// none at all, nor any area, for 65,536).
class ManyMergedAreas : public XlsxSaveTest {
protected:
    // Merges columns A and B in each of rows 1 to areas and writes the row number in A. The last
    // area is therefore A<areas>:B<areas>.
    static void mergeRows(Workbook& book, int areas) {
        Worksheet& s = book.activeSheet();
        for (int r = 1; r <= areas; ++r) {
            s.range(r, 1, r, 2).setMergeCells(true);
            s.cells(r, 1).setValue(r);
        }
        // A text cell outside the merges checks that ordinary cells are still written among tens
        // of thousands of areas.
        s.cells(1, 4).setValue("beside");
    }
    // The command's exit status is ignored. Callers compare the printed text, and a failed popen
    // gives an empty string.
    static std::string shellCommandOutput(const std::string& command) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return {};
        std::string out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        ::pclose(pipe);
        return out;
    }
};

TEST_F(ManyMergedAreas, TheSavedSheetStatesTheirTrueNumber) {
    // 70000 wraps to 4464 in 16 bits, while 65536 and 131072 (2^16 and 2^17) both wrap to 0. Each
    // count therefore exercises a different wrong outcome.
    for (int areas : {70000, 65536, 131072}) {
        Workbook book;
        mergeRows(book, areas);
        const fs::path replaced = dir / ("replaced-" + std::to_string(areas) + ".xlsx");
        const fs::path plain = dir / ("plain-" + std::to_string(areas) + ".xlsx");
        { std::ofstream(replaced) << "old workbook"; }
        book.saveReplacing(replaced.string());
        book.save(plain.string());
        for (const fs::path& file : {replaced, plain}) {
            const std::string n = std::to_string(areas);
            const std::string sheet = zipMember(file, "xl/worksheets/sheet1.xml");
            EXPECT_NE(sheet.find("<mergeCells count=\"" + n + "\">"), std::string::npos) << file;
            // Counting the elements, not just the stated count, catches a count that is right over
            // a list that is short.
            EXPECT_EQ(countOf(sheet, "<mergeCell ref="), areas) << file;
            EXPECT_NE(sheet.find("<mergeCell ref=\"A" + n + ":B" + n + "\"/>"), std::string::npos) << file;
            EXPECT_NE(sheet.find("<c r=\"D1\" t=\"inlineStr\"><is><t>beside</t></is></c>"), std::string::npos);
            // The size guard keeps compare from being called past the string's end. The closing
            // tag shows the member was not cut off.
            EXPECT_TRUE(sheet.size() > 100 && sheet.compare(sheet.size() - 12, 12, "</worksheet>") == 0) << file;
            // Every member of the zip reads back whole (their CRCs checked).
            EXPECT_EQ(std::system(("unzip -tqq " + quoted(file.string()) + " >/dev/null").c_str()), 0) << file;
        }
    }
    // Three sizes times two files each give six. Any scratch file from either save would raise the
    // number.
    EXPECT_EQ(entries().size(), 6u) << "no scratch left beside them";
}

TEST_F(ManyMergedAreas, ASpreadsheetReaderReadsEveryArea) {
    Workbook book;
    mergeRows(book, 70000);
    const fs::path file = dir / "merges.xlsx";
    book.saveReplacing(file.string());
    const std::string count = shellCommandOutput(
        "/usr/bin/python3 -c 'import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
        "print(len(ws.merged_cells.ranges), ws.cell(70000, 1).value)' " + quoted(file.string()));
    // openpyxl prints the number of merged ranges and the value of A70000, so both every area and
    // the last row's cell are read.
    EXPECT_EQ(count, "70000 70000\n");

    // The openpyxl checks have already run when LibreOffice is missing. Only the conversion is
    // skipped.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
    // LibreOffice converts it to its own format, every area merged there.
    const std::string profile = "file://" + (dir / "profile").string();
    const std::string convert = "soffice --headless --norestore -env:UserInstallation=" + quoted(profile) +
                                " --convert-to ods --outdir " + quoted(dir.string()) + " " + quoted(file.string()) +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    // The converter names its output after the input with the .ods extension, in the output
    // folder.
    const std::string content = zipMember(dir / "merges.ods", "content.xml");
    // Each merged area becomes one cell spanning two columns, so the count must equal the number
    // of areas.
    EXPECT_EQ(countOf(content, "table:number-columns-spanned=\"2\""), 70000);
}

TEST_F(XlsxSaveTest, SaveReplacingPutsTheNewFileInPlaceAndLeavesNoScratchFile) {
    fs::path file = dir / "book.xlsx";
    { std::ofstream(file) << "old workbook"; }
    Workbook book;
    fillBriefList(book);
    book.saveReplacing(file.string());
    // The old text file is gone, since the path now holds a zip whose sheet carries the title
    // merge.
    EXPECT_NE(zipMember(file, "xl/worksheets/sheet1.xml").find("A1:H1"), std::string::npos);
    // Only the target remains, so whatever the save wrote on the way was renamed or removed.
    EXPECT_EQ(entries(), std::vector<std::string>{"book.xlsx"});
}

TEST_F(XlsxSaveTest, AFailedSaveLeavesTheOldFileAsItWas) {
    fs::path file = dir / "book.xlsx";
    { std::ofstream(file) << "old workbook"; }
    Workbook book;
    fillBriefList(book);

    // The disk fills up while the library writes the new file (a file size
    // limit stands in for a full disk; it binds the superuser too).
    {
        // With the signal ignored, exceeding the limit makes the write fail with an error instead
        // of killing the test process.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oldLimit{};
        ::getrlimit(RLIMIT_FSIZE, &oldLimit);
        rlimit small = oldLimit;
        // 2000 bytes is less than the workbook needs, so the write fails partway through.
        small.rlim_cur = 2000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        bool threw = false;
        try {
            book.saveReplacing(file.string());
        } catch (const SheetError& e) {
            threw = true;
            std::string text = e.what();
            // The message names the target path the user asked for.
            EXPECT_NE(text.find("could not write \"" + file.string() + "\""), std::string::npos) << text;
            EXPECT_EQ(text.find(".tmp"), std::string::npos) << "the scratch file is no concern of the user";
        }
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(threw);
    }
    // The old contents survive byte for byte, and no partly written file is left beside them.
    EXPECT_EQ(fileText(file), "old workbook");
    EXPECT_EQ(entries(), std::vector<std::string>{"book.xlsx"});

    // A read-only old file is kept, even for a user allowed to write it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        book.saveReplacing(file.string());
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.cause(), SheetError::Cause::FileReadOnly) << e.what();
    }
    EXPECT_EQ(fileText(file), "old workbook");
    // Write access returns so the checks below accept the file.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);

    // A missing folder is refused before anything is written.
    EXPECT_THROW(book.saveReplacing((dir / "missing" / "book.xlsx").string()), SheetError);
    // checkReplaceable refuses a path in a missing folder and a path naming a folder, and accepts
    // an existing writable file or a new name in an existing folder.
    EXPECT_THROW(checkReplaceable((dir / "missing" / "book.xlsx").string()), SheetError);
    EXPECT_THROW(checkReplaceable(dir.string()), SheetError);  // a folder is not a file
    EXPECT_NO_THROW(checkReplaceable(file.string()));
    EXPECT_NO_THROW(checkReplaceable((dir / "new.xlsx").string()));

    // The plain save reports the library's failure too.
    EXPECT_THROW(book.save((dir / "missing" / "book.xlsx").string()), SheetError);
}

TEST_F(XlsxSaveTest, AnUnwritableFolderIsRefusedAndItsFileKept) {
    // The superuser ignores folder permissions, so the refusal below could not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    fs::path file = dir / "book.xlsx";
    { std::ofstream(file) << "old workbook"; }
    // Read and search but no write on the folder: nothing can be created in it or renamed into it,
    // while the old file stays readable.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    Workbook book;
    fillBriefList(book);
    EXPECT_THROW(book.saveReplacing(file.string()), SheetError);
    // Rights are restored before the checks so entries() and TearDown can work.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(fileText(file), "old workbook");
    EXPECT_EQ(entries(), std::vector<std::string>{"book.xlsx"});
}

}  // namespace
}  // namespace kelvora::sheet
