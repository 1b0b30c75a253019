/*
 * Gives a style's four edges by BorderEdge and hashes a whole CellStyle for interning:
 * CellStyleHash folds every field operator== compares, the borders and number format included,
 * into one seed through mix, in a fixed order.
 */
#include "platform/sheet/cell_style.h"

#include <functional>

namespace kelvora::sheet {

const Border& CellStyle::border(BorderEdge edge) const {
    switch (edge) {
    case BorderEdge::Left: return left;
    case BorderEdge::Top: return top;
    case BorderEdge::Bottom: return bottom;
    case BorderEdge::Right: return right;
    }
    // An edge value outside the four enumerators, as from a cast int, yields the bottom border.
    return bottom;
}

Border& CellStyle::border(BorderEdge edge) {
    // Delegates to the const lookup; the const_cast only undoes the const added on this line.
    return const_cast<Border&>(static_cast<const CellStyle&>(*this).border(edge));
}

namespace {
void mix(std::size_t& seed, std::size_t value) {
    // The shifts make each step depend on the seed so far, so the order of the calls changes the
    // hash.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
void mixBorder(std::size_t& seed, const Border& b) {
    mix(seed, static_cast<std::size_t>(static_cast<int>(b.lineStyle)));
    mix(seed, static_cast<std::size_t>(static_cast<int>(b.weight)));
    mix(seed, static_cast<std::size_t>(b.colorIndex));
}
}  // namespace

std::size_t CellStyleHash::operator()(const CellStyle& s) const {
    std::size_t seed = std::hash<std::string>{}(s.fontName);
    mix(seed, std::hash<double>{}(s.fontSize));
    mix(seed, s.bold);
    mix(seed, static_cast<std::size_t>(static_cast<int>(s.horizontalAlignment)));
    mix(seed, static_cast<std::size_t>(static_cast<int>(s.verticalAlignment)));
    mix(seed, s.wrapText);
    mix(seed, static_cast<std::size_t>(s.orientation));
    mix(seed, s.addIndent);
    mix(seed, s.shrinkToFit);
    mixBorder(seed, s.left);
    mixBorder(seed, s.top);
    mixBorder(seed, s.bottom);
    mixBorder(seed, s.right);
    mix(seed, std::hash<std::string>{}(s.numberFormat));
    return seed;
}

}  // namespace kelvora::sheet
