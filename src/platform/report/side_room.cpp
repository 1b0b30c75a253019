#include "platform/report/side_room.h"

#include <algorithm>
#include <cmath>

namespace kelvora::report {

namespace {

// What one side keeps for a neighbour `distance` away (negative when the
// boxes overlap).
int share(double distance, bool neighbourKeepsItsOwn)
{
    const double missing = kNeighbourGap - distance;
    if (missing <= 0) return 0;
    return int(std::ceil(neighbourKeepsItsOwn ? missing / 2 : missing));
}

}  // namespace

std::vector<SideRoom> sideRooms(const std::vector<SideBox>& boxes, double period)
{
    std::vector<SideRoom> rooms(boxes.size());
    const double shifts[] = {0, period, -period};
    const int shiftCount = period > 0 ? 3 : 1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TwipRect& a = boxes[i].rect;
        if (!boxes[i].text || a.isEmpty()) continue;
        SideRoom& room = rooms[i];
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const TwipRect& b = boxes[j].rect;
            if (b.isEmpty()) continue;
            if (std::max(a.top, b.top) >= std::min(a.bottom(), b.bottom())) continue;   // not side by side
            for (int s = 0; s < shiftCount; ++s) {
                if (i == j && s == 0) continue;
                const double left = b.left + shifts[s], right = b.right() + shifts[s];
                if (left > a.left && right > a.right())
                    room.right = std::max(room.right, share(left - a.right(), boxes[j].text));
                else if (left < a.left && right < a.right())
                    room.left = std::max(room.left, share(a.left - right, boxes[j].text));
            }
        }
        // Boxes laid over each other far across keep a text room to show in.
        const int most = a.width / 4;
        room.left = std::min(room.left, most);
        room.right = std::min(room.right, most);
    }
    return rooms;
}

}  // namespace kelvora::report
