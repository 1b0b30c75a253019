/*
 * Keeps cells row by row, each row a vector of PackedCell sorted by column, and interns texts in a
 * TextPool so that equal texts share one id. The pool copies text bytes into large blocks
 * addressed by spans and finds them again through an open-addressing table of 64-bit slots that
 * pair a hash with an id. CellStore finds cells by binary search, creates them in column order
 * with obtain, and converts between CellValue and the packed form with setValue and value.
 */
#include "platform/sheet/cell_store.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kelvora::sheet {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

std::string_view TextPool::at(const Span& span) const
{
    // Blocks are separate heap arrays that never move, so a view stays valid while the pool grows.
    return {blocks_[span.block].get() + span.offset, span.length};
}

std::string_view TextPool::store(std::string_view text)
{
    // Each text is followed by a NUL. A text longer than a block gets a
    // block of its own.
    const std::size_t bytes = text.size() + 1;
    // When a text and its NUL do not fit, the rest of the block is left unused and a fresh block
    // begins: with 1048570 bytes used, an 11-byte entry opens a new block.
    if (blocks_.empty() || used_ + bytes > kBlockBytes) {
        // After an oversized block, used_ exceeds kBlockBytes, so the next store always opens
        // another block.
        blocks_.push_back(std::make_unique<char[]>(std::max(kBlockBytes, bytes)));
        used_ = 0;
    }
    char* place = blocks_.back().get() + used_;
    if (!text.empty()) std::memcpy(place, text.data(), text.size());
    place[text.size()] = '\0';
    spans_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_),
                      static_cast<std::uint32_t>(text.size())});
    used_ += bytes;
    return {place, text.size()};
}

namespace {

std::uint64_t slotOf(std::uint32_t hash, std::uint32_t id)
{
    // The id is stored plus one, so a used slot is never 0, even for id 0 with hash 0; 0 marks an
    // empty slot.
    return (static_cast<std::uint64_t>(hash) << 32) | (static_cast<std::uint64_t>(id) + 1);
}
std::uint32_t slotHash(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
// The text id of a used slot.
std::uint32_t slotId(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

}  // namespace

void TextPool::grow()
{
    // The size starts at 1024 and only doubles, so it stays a power of two and the mask works;
    // entries are placed again by linear probing.
    std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint64_t entry : slots_) {
        if (entry == 0) continue;
        // A table never has 2^32 slots: the stored half of the hash places it.
        std::size_t i = slotHash(entry) & mask;
        while (slots[i] != 0) i = (i + 1) & mask;
        slots[i] = entry;
    }
    slots_.swap(slots);
}

TextPool::TextId TextPool::intern(std::string_view text)
{
    // Keeps the table at most half full: with 1024 slots and 512 texts, (512 + 1) * 2 = 1026
    // triggers growth to 2048, and the first intern grows the empty table.
    if ((spans_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    const auto hash = static_cast<std::uint32_t>(hashOf(text));
    std::size_t i = hash & mask;
    while (slots_[i] != 0) {
        // The stored hash half is compared before the bytes, and an equal text returns its
        // existing id, so no text is stored twice.
        if (slotHash(slots_[i]) == hash && at(spans_[slotId(slots_[i])]) == text) return slotId(slots_[i]);
        i = (i + 1) & mask;
    }
    // The probe stopped on an empty slot, which takes the new text's id.
    store(text);
    const auto id = static_cast<TextId>(spans_.size() - 1);
    slots_[i] = slotOf(hash, id);
    return id;
}

// spans_.at throws std::out_of_range for an id that was never handed out.
std::string_view TextPool::text(TextId id) const { return at(spans_.at(id)); }

namespace {

template <class Cells>
auto findIn(Cells& cells, int column) -> decltype(&cells[0])
{
    // Serves both the const and the mutable find through one lower_bound over the sorted columns.
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const PackedCell& c, int col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

}  // namespace

const PackedCell* CellStore::find(int row, int column) const
{
    if (row < 1 || row > rowCount()) return nullptr;
    const auto& cells = rows_[static_cast<std::size_t>(row - 1)];
    return cells.empty() ? nullptr : findIn(cells, column);
}

PackedCell* CellStore::find(int row, int column)
{
    if (row < 1 || row > rowCount()) return nullptr;
    auto& cells = rows_[static_cast<std::size_t>(row - 1)];
    return cells.empty() ? nullptr : findIn(cells, column);
}

PackedCell& CellStore::obtain(int row, int column, StyleId style)
{
    // Rows up to the requested one are added empty, so rowCount grows to at least row.
    if (row > rowCount()) rows_.resize(static_cast<std::size_t>(row));
    auto& cells = rows_[static_cast<std::size_t>(row - 1)];
    // Cells mostly come left to right: the end is the usual place.
    auto it = cells.empty() || cells.back().column < column
                  ? cells.end()
                  : std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const PackedCell& c, int col) { return c.column < col; });
    // An existing cell comes back unchanged, and the style argument is then ignored.
    if (it != cells.end() && it->column == column) return *it;
    PackedCell cell;
    cell.column = static_cast<std::uint16_t>(column);
    cell.style = style;
    // Only newly inserted cells are counted.
    ++cellCount_;
    return *cells.insert(it, cell);
}

void CellStore::setValue(PackedCell& cell, const CellValue& value)
{
    cell.kind = static_cast<std::uint8_t>(value.kind);
    cell.quotePrefix = value.quotePrefix ? 1 : 0;
    switch (value.kind) {
    // Only the number is cleared for an empty value; text goes through the pool, so equal texts
    // share an id.
    case CellValue::Kind::Empty: cell.number = 0; break;
    case CellValue::Kind::Number: cell.number = value.number; break;
    case CellValue::Kind::Text: cell.text = texts_.intern(value.text); break;
    }
}

std::string_view CellStore::text(const PackedCell& cell) const
{
    // Non-text cells give an empty view rather than a pool lookup.
    return cell.valueKind() == CellValue::Kind::Text ? texts_.text(cell.text) : std::string_view();
}

CellValue CellStore::value(const PackedCell& cell) const
{
    switch (cell.valueKind()) {
    case CellValue::Kind::Number: return CellValue::ofNumber(cell.number);
    case CellValue::Kind::Text: return CellValue::ofText(std::string(text(cell)), cell.quotePrefix != 0);
    case CellValue::Kind::Empty: break;
    }
    return CellValue{};
}

std::span<const PackedCell> CellStore::row(int row) const
{
    if (row < 1 || row > rowCount()) return {};
    // The span views the row's vector, so a later obtain in that row may invalidate it.
    return rows_[static_cast<std::size_t>(row - 1)];
}

std::span<PackedCell> CellStore::row(int row)
{
    if (row < 1 || row > rowCount()) return {};
    return rows_[static_cast<std::size_t>(row - 1)];
}

}  // namespace kelvora::sheet
