#pragma once
// What a cell holds: nothing, a number or a text. A text remembers whether
// it was written with the "'" text prefix (the prefix itself is not part of
// the value).
#include <string>

namespace kelvora::sheet {

struct CellValue {
    enum class Kind { Empty, Number, Text };

    Kind kind = Kind::Empty;
    double number = 0;
    std::string text;
    bool quotePrefix = false;

    static CellValue empty() { return {}; }
    static CellValue ofNumber(double n) { return {Kind::Number, n, {}, false}; }
    static CellValue ofText(std::string t, bool prefixed) {
        return {Kind::Text, 0, std::move(t), prefixed};
    }

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
    bool operator==(const CellValue&) const = default;
};

}  // namespace kelvora::sheet
