// The room a text keeps at its box's sides for its neighbours, decided from
// where a section's boxes lie.
#include "platform/report/side_room.h"

#include <gtest/gtest.h>

using namespace kelvora::report;

// Each case gives a section's boxes and the left and right room expected for each, in order. The
// numbers imply a wanted gap of 40 twips: 15 apart leaves 25, or 12.5 each, rounded up to 13. An
// overlap of 75 leaves 115, or 57.5 each, rounded up to 58.
TEST(SideRoom, ASideKeepsWhatTheGapToTheBoxItFacesLacks)
{
    struct Case {
        const char* what;
        // Each box is left, top, width, height. In the subreport case the second box carries
        // false, and only the text beside it keeps the missing 10 (7335 - 7305 = 30 of the 40).
        std::vector<SideBox> boxes;
        // A nonzero period repeats the box as columns at that pitch. With 856.875 the box ends at
        // 810 and the next column starts at 946.875, about 137 twips on. With 500, a 500-wide box
        // abuts its own next and last columns.
        double period;
        std::vector<SideRoom> rooms;
    };
    // In the last case the two boxes overlap by 300, which would ask 170 of each side, but the
    // result stops at 100, a quarter of the 400-wide box.
    const Case cases[] = {
        {"a box alone keeps nothing", {{{90, 45, 720, 285}}}, 0, {{0, 0}}},
        {"two abutting boxes share the gap",
         {{{90, 75, 450, 315}}, {{540, 75, 1050, 315}}}, 0, {{0, 20}, {20, 0}}},
        {"15 twips apart: the 25 missing, half each, rounded up",
         {{{540, 75, 1050, 315}}, {{1605, 75, 855, 435}}}, 0, {{0, 13}, {13, 0}}},
        {"as far apart as the gap: nothing", {{{0, 0, 500, 300}}, {{540, 0, 500, 300}}}, 0, {{0, 0}, {0, 0}}},
        {"overlapping by 75 twips", {{{10305, 645, 1050, 315}}, {{11280, 645, 630, 315}}}, 0, {{0, 58}, {58, 0}}},
        {"a box between two: the room of each side for its own neighbour",
         {{{0, 0, 500, 300}}, {{500, 0, 500, 300}}, {{1010, 0, 500, 300}}}, 0, {{0, 20}, {20, 15}, {15, 0}}},
        {"boxes one above the other are not neighbours",
         {{{90, 45, 720, 285}}, {{90, 330, 720, 285}}, {{300, 615, 720, 285}}}, 0, {{0, 0}, {0, 0}, {0, 0}}},
        {"a box held across by another is no side's neighbour",
         {{{0, 0, 195, 285}}, {{0, 0, 1000, 285}}}, 0, {{0, 0}, {0, 0}}},
        {"facing a subreport, the text keeps all that is missing",
         {{{6435, 75, 870, 315}}, {{7335, 30, 6855, 720}, false}}, 0, {{0, 10}, {0, 0}}},
        {"cells in columns 137 twips apart keep nothing", {{{90, 45, 720, 285}}}, 856.875, {{0, 0}}},
        {"cells in columns that abut share the gap with the next and the last column",
         {{{0, 45, 500, 285}}}, 500, {{20, 20}}},
        {"boxes laid far over each other keep a quarter of the box at the most",
         {{{0, 0, 400, 300}}, {{100, 0, 400, 300}}}, 0, {{0, 100}, {100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result has one SideRoom per box, in the same order as the boxes passed in.
        const std::vector<SideRoom> rooms = sideRooms(c.boxes, c.period);
        ASSERT_EQ(rooms.size(), c.rooms.size());
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            EXPECT_EQ(rooms[i].left, c.rooms[i].left) << "box " << i;
            EXPECT_EQ(rooms[i].right, c.rooms[i].right) << "box " << i;
        }
    }
}
