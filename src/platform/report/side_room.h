#pragma once
// How far a text keeps clear of its box's left and right sides, so that the
// texts of two neighbouring boxes never come closer than kNeighbourGap. It
// is decided once for a section's boxes as they are laid out, from where
// they lie, not from what they hold:
//  - a side that faces no box of the section nearer than the gap keeps no
//    room, so a text may use its whole box there;
//  - where two text boxes side by side lie nearer than the gap (or abut or
//    overlap), the two share what is missing of it, half each;
//  - facing a subreport, whose texts keep no room at its edges, the text
//    box alone keeps what is missing.
// A box faces another on a side when the two share part of their height
// and the other lies further that way (neither holds the other across).
// Every line of the box, one or several, keeps the same room.
#include "platform/report/twips.h"

#include <vector>

namespace kelvora::report {

// Between the texts of two neighbouring boxes, at the least.
inline constexpr int kNeighbourGap = 40;

struct SideBox {
    TwipRect rect;
    bool text = true;   // a label or a text box; false for a subreport
    bool operator==(const SideBox&) const = default;
};

struct SideRoom {
    int left = 0;
    int right = 0;
    bool operator==(const SideRoom&) const = default;
};

// The room of each of `boxes`, in their order (none for a subreport).
// `period`, when not 0, is the width of the columns the boxes repeat in
// across (a detail printed in columns): the boxes of the next and the
// previous column are neighbours too.
std::vector<SideRoom> sideRooms(const std::vector<SideBox>& boxes, double period = 0);

}  // namespace kelvora::report
