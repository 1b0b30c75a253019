/*
 * Checks that parseAddress turns single cells, ranges, whole columns and whole rows into a
 * CellArea with its corners in order. It also checks that addressOf writes the area back in upper
 * case without dollar signs, and that malformed or out-of-range addresses and column numbers throw
 * SheetError.
 */
#include "platform/sheet/cell_area.h"
#include "platform/sheet/sheet_error.h"

#include <gtest/gtest.h>

namespace kelvora::sheet {
namespace {

TEST(CellArea, ParsesTheAddressFormsTheExportsUse) {
    struct Case {
        const char* address;
        // The area is first row, first column, last row, last column, so a reversed range such as
        // H17:A16 comes back ordered as 16, 1, 17, 8 and prints as A16:H17.
        CellArea area;
        const char* text;
    } cases[] = {
        {"D17", {17, 4, 17, 4}, "D17"},
        {"A17:H17", {17, 1, 17, 8}, "A17:H17"},
        {"H17:A16", {16, 1, 17, 8}, "A16:H17"},
        {"a1:aa3", {1, 1, 3, 27}, "A1:AA3"},
        {"$B$2", {2, 2, 2, 2}, "B2"},
        {"C:C", {1, 3, kMaxRows, 3}, "C:C"},
        {"A:H", {1, 1, kMaxRows, 8}, "A:H"},
        {"1:1", {1, 1, 1, kMaxColumns}, "1:1"},
        {"1:3", {1, 1, 3, kMaxColumns}, "1:3"},
        {"XFD1048576", {kMaxRows, kMaxColumns, kMaxRows, kMaxColumns}, "XFD1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        CellArea area = parseAddress(c.address);
        EXPECT_EQ(area, c.area);
        // Whole columns are stored as rows 1 to kMaxRows and whole rows as columns 1 to
        // kMaxColumns, yet addressOf still writes them as C:C or 1:3.
        EXPECT_EQ(addressOf(area), c.text);
    }
}

TEST(CellArea, RefusesBadAddressesAndAddressesPastTheLimits) {
    // Each of these throws, whether it has a missing part, a zero or negative row, letters after
    // digits, or a column past XFD or a row past 1048576.
    for (const char* bad : {"", "A", "1", "A0", "1A", "A1:", ":B2", "A1:C", "A-1", "A1B", "XFE1",
                            "A1048577", "A99999999", "AAAA1", "1:1048577", "XFE:XFE"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseAddress(bad), SheetError);
    }
}

TEST(CellArea, ColumnLettersRoundTrip) {
    // The numbers sit where the letter count changes: 26 and 27 are Z and AA, 52 and 53 are AZ and
    // BA, 702 and 703 are ZZ and AAA.
    for (int c : {1, 8, 26, 27, 52, 53, 702, 703, kMaxColumns}) EXPECT_EQ(columnNumber(columnLetters(c)), c);
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(kMaxColumns), "XFD");
    EXPECT_THROW(columnLetters(0), SheetError);
    EXPECT_THROW(columnLetters(kMaxColumns + 1), SheetError);
}

}  // namespace
}  // namespace kelvora::sheet
