#pragma once
// A client-side static snapshot of a statement's rows (the cursor the
// reads use): exact RecordCount, EOF/BOF, MoveFirst/MoveNext, fields by
// name without case or by index. It holds copies of its rows, so it does
// not keep its connection alive and stays valid after the connection closes.
#include "platform/db/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvora::db {

class Recordset {
public:
    Recordset() = default;
    Recordset(std::vector<std::string> fieldNames, std::vector<std::vector<Value>> rows);

    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool eof() const { return position_ >= recordCount(); }
    bool bof() const { return position_ < 0 || recordCount() == 0; }
    void moveFirst() { position_ = 0; }
    void moveNext();          // throws past EOF
    void moveLast() { position_ = recordCount() - 1; }
    int position() const { return position_; }
    void moveTo(int row);      // 0-based, throws when out of range

    int fieldCount() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& fieldNames() const { return names_; }
    int fieldIndex(std::string_view name) const;  // -1 when absent (no case)

    // The current row's field: throws DbError with no current row or an
    // unknown field.
    const Value& field(std::string_view name) const;
    const Value& field(int index) const;
    // Shorthands: field(name).toText() / toNumber().
    std::string text(std::string_view name) const { return field(name).toText(); }
    double number(std::string_view name) const { return field(name).toNumber(); }

    // Direct access for look-ahead (group breaks): row r, field index i.
    const Value& at(int row, int index) const;
    const std::vector<std::vector<Value>>& rows() const { return rows_; }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<Value>> rows_;
    int position_ = 0;
};

}  // namespace kelvora::db
