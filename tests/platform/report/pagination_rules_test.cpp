// The pure decisions of the run: where groups start and end, whether an
// instance fits.
#include "platform/report/group_breaks.h"
#include "platform/report/page_space.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;

TEST(GroupBreaks, OuterChangeStartsEveryInnerLevel)
{
    const db::Recordset r = test::rows({"A", "B"}, {
        {"x", 1}, {"x", 1}, {"x", 2}, {"y", 2}, {"y", 2}, {db::Value(), 2}, {"", 2},
    });
    const std::vector<int> both{0, 1};
    // Row 0 starts level 0 as the first row. Row 2 starts only level 1, because only B changes.
    // Row 3 starts level 0, because A changes, and every inner level starts with it. Rows 5 and 6
    // each start level 0, so a null A breaks from the rows on both sides of it.
    const int expectedStart[] = {0, 2, 1, 0, 2, 0, 0};   // 2 = no level starts
    for (int row = 0; row < r.recordCount(); ++row)
        EXPECT_EQ(firstStartingLevel(r, row, both), expectedStart[row]) << "row " << row;
    // Ending is judged against the next row. Row 1 ends level 1 because row 2's B differs, and the
    // last row ends every level.
    const int expectedEnd[] = {2, 1, 0, 2, 0, 0, 0};
    for (int row = 0; row < r.recordCount(); ++row)
        EXPECT_EQ(firstEndingLevel(r, row, both), expectedEnd[row]) << "row " << row;
}

TEST(GroupBreaks, ALevelWithoutFieldBreaksOnlyAtTheFirstRow)
{
    const db::Recordset r = test::rows({"A"}, {{"x"}, {"y"}, {"y"}});
    // -1 gives level 0 no field, so it starts only at row 0. Level 1 breaks on column 0, so row 1
    // starts level 1 and row 2 starts none.
    const std::vector<int> levels{-1, 0};
    EXPECT_EQ(firstStartingLevel(r, 0, levels), 0);
    EXPECT_EQ(firstStartingLevel(r, 1, levels), 1);
    EXPECT_EQ(firstStartingLevel(r, 2, levels), 2);
    EXPECT_EQ(firstEndingLevel(r, 2, levels), 0);
}

TEST(PageSpace, FitsMovesOnOrForces)
{
    struct Case { int used; bool content; int height; PageSpace::Fit fit; };
    // The page runs from 0 to 10000. A band that would pass the bottom moves on only when real
    // content is already placed; otherwise a new page would not help, so it is forced here.
    const Case cases[] = {
        {0, false, 1000, PageSpace::Fit::Here},
        {9000, true, 1000, PageSpace::Fit::Here},       // exactly to the bottom
        {9000, true, 1001, PageSpace::Fit::NextPage},
        {9000, false, 1001, PageSpace::Fit::Forced},   // only repeated headers so far
        {0, false, 20000, PageSpace::Fit::Forced},
    };
    for (const auto& c : cases) {
        PageSpace space(0, 10000);
        space.place(c.used, c.content);
        EXPECT_EQ(space.fit(c.height), c.fit) << c.used << " " << c.height;
    }
}
