#pragma once
// Interned cell styles of one workbook: each distinct style is stored once
// and named by a small id; id 0 is the default style.
#include "platform/sheet/cell_style.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kelvora::sheet {

using StyleId = std::uint32_t;
inline constexpr StyleId kDefaultStyleId = 0;

class StyleTable {
public:
    StyleTable() { intern(CellStyle{}); }

    StyleId intern(const CellStyle& style) {
        auto [it, added] = ids_.try_emplace(style, static_cast<StyleId>(styles_.size()));
        if (added) styles_.push_back(style);
        return it->second;
    }
    const CellStyle& style(StyleId id) const { return styles_.at(id); }
    std::size_t size() const { return styles_.size(); }

private:
    std::vector<CellStyle> styles_;
    std::unordered_map<CellStyle, StyleId, CellStyleHash> ids_;
};

}  // namespace kelvora::sheet
