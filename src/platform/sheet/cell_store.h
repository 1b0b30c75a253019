#pragma once
// Where a worksheet keeps its cells: per row, the cells that hold a value
// or a format of their own, in column order. A cell takes 16 bytes (its
// column, its kind, the text-prefix flag, its style id and either its
// number or the id of its text); every distinct text is stored once, in a
// pool the sheet's cells share. A sheet of a million rows of a dozen
// cells each so fits in a few hundred megabytes. Rows and columns count
// from 1.
#include "platform/sheet/cell_value.h"
#include "platform/sheet/style_table.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kelvora::sheet {

// Every distinct text once, in blocks that never move. Each text is
// followed by a NUL, so the data() of a view it hands out is a C string.
class TextPool {
public:
    using TextId = std::uint32_t;

    TextPool() = default;
    TextPool(TextPool&&) noexcept = default;
    TextPool& operator=(TextPool&&) noexcept = default;

    // The id of the text, stored now when it is new.
    TextId intern(std::string_view text);
    std::string_view text(TextId id) const;
    std::size_t size() const { return spans_.size(); }

private:
    struct Span {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::string_view at(const Span& span) const;
    std::string_view store(std::string_view text);
    void grow();

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;  // bytes taken in the last block
    std::vector<Span> spans_;
    // Open addressing: each slot holds a text id + 1 (0 when free) in its
    // low half and the text's hash in its high half, so that a probe
    // compares texts only when their hashes agree.
    std::vector<std::uint64_t> slots_;
};

struct PackedCell {
    std::uint16_t column = 0;
    std::uint8_t kind = 0;          // a CellValue::Kind
    std::uint8_t quotePrefix = 0;
    StyleId style = kDefaultStyleId;
    union {
        double number = 0;
        TextPool::TextId text;
    };

    CellValue::Kind valueKind() const { return static_cast<CellValue::Kind>(kind); }
};
static_assert(sizeof(PackedCell) == 16);

class CellStore {
public:
    // The cell, or null when none is stored there.
    const PackedCell* find(int row, int column) const;
    PackedCell* find(int row, int column);
    // The cell, added empty with `style` when none is stored there yet.
    PackedCell& obtain(int row, int column, StyleId style);

    void setValue(PackedCell& cell, const CellValue& value);
    CellValue value(const PackedCell& cell) const;
    // The text of a text cell (empty for any other), followed by a NUL.
    std::string_view text(const PackedCell& cell) const;

    // Rows 1 to rowCount() may hold cells; a row's cells in column order.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    std::span<const PackedCell> row(int row) const;
    std::span<PackedCell> row(int row);
    std::size_t cellCount() const { return cellCount_; }

private:
    std::vector<std::vector<PackedCell>> rows_;
    std::size_t cellCount_ = 0;
    TextPool texts_;
};

}  // namespace kelvora::sheet
