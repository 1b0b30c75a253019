/*
 * Implements the checked moves and field lookups of a Recordset over the rows it holds. moveNext
 * and moveTo test the position against recordCount before moving. fieldIndex finds a name without
 * ASCII case, dropping one pair of brackets first. field(name) resolves the index and passes it to
 * field(index), which checks the field and then the current row. at() reads any row without moving
 * the cursor. Each misuse throws DbError.
 */
#include "platform/db/recordset.h"

#include "platform/db/db_error.h"

#include <sqlite3.h>

namespace kelvora::db {
namespace {

// The messages of the same misuse that ADO reported.
constexpr const char* kNoCurrentRecord = "目前沒有資料列（已在第一筆之前或最後一筆之後），無法讀取欄位。";
constexpr const char* kNoSuchField = "查詢結果中沒有這個欄位。";

// Only ASCII A to Z are folded, so "Po" matches "PO", but any other byte must be equal, and names
// of different byte lengths never match.
bool sameNameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

Recordset::Recordset(std::vector<std::string> fieldNames, std::vector<std::vector<Value>> rows)
    : names_(std::move(fieldNames)), rows_(std::move(rows))
{
}

void Recordset::moveNext()
{
    // At eof the call throws instead of running the position further: from recordCount()-1, one
    // step sets eof and the next step throws.
    if (eof()) throw DbError(kNoCurrentRecord);
    ++position_;
}

void Recordset::moveTo(int row)
{
    // Only rows 0 to recordCount()-1 are accepted, so on an empty set every row throws.
    if (row < 0 || row >= recordCount()) throw DbError(kNoCurrentRecord);
    position_ = row;
}

int Recordset::fieldIndex(std::string_view name) const
{
    // "[SUM]" names the field SUM, as it does in the SQL text.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        // "[SUM]" becomes "SUM" and "[]" becomes an empty name. A lone "[" is too short and is
        // searched as written.
        name = name.substr(1, name.size() - 2);
    }
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (sameNameNoCase(names_[i], name)) return static_cast<int>(i);
    }
    // When two fields differ only in case, the first one in names_ wins.
    return -1;
}

const Value& Recordset::field(std::string_view name) const
{
    int index = fieldIndex(name);
    // Told as SQLite tells a column missing from a statement: the table the
    // row came from lacks it.
    if (index < 0) throw DbError("no such column: " + std::string(name), SQLITE_ERROR);
    return field(index);
}

const Value& Recordset::field(int index) const
{
    // The field is checked before the row, so a bad index on an empty set reports the missing
    // field.
    if (index < 0 || index >= fieldCount()) throw DbError(kNoSuchField);
    // This also catches position -1, which moveLast leaves on an empty set.
    if (position_ < 0 || position_ >= recordCount()) throw DbError(kNoCurrentRecord);
    return rows_[static_cast<std::size_t>(position_)][static_cast<std::size_t>(index)];
}

const Value& Recordset::at(int row, int index) const
{
    if (index < 0 || index >= fieldCount()) throw DbError(kNoSuchField);
    if (row < 0 || row >= recordCount()) throw DbError(kNoCurrentRecord);
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
}

}  // namespace kelvora::db
