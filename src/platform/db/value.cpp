/*
 * Builds values from stored bytes and converts between their shown and stored forms. A UTF-8 text
 * is kept as a plain string, variant index 2. Any other text keeps its sound shown form and its
 * original bytes together in one shared Unsound, index 3, which copies of the Value share. Display
 * goes through text() and toText(). Comparison and keys go through storedText() and
 * toStoredText().
 */
#include "platform/db/value.h"

#include "platform/values/utf8_text.h"
#include "platform/values/value_text.h"

#include <stdexcept>

namespace kelvora::db {

Value Value::stored(std::string bytes)
{
    Value v;
    if (values::isUtf8(bytes)) {
        v.v_ = std::move(bytes);
    } else {
        // soundUtf8 makes the shown form; the original bytes go, unchanged, into the same Unsound.
        std::string shown = values::soundUtf8(bytes);
        v.v_ = std::make_shared<const Unsound>(Unsound{std::move(shown), std::move(bytes)});
    }
    return v;
}

Value Value::stored(const char* bytes, std::size_t size) { return stored(std::string(bytes, size)); }

double Value::number() const
{
    if (!isNumber()) throw std::logic_error("Value is not a number");
    return std::get<double>(v_);
}

const std::string& Value::text() const
{
    // Index 3 is tested first because isText() is true for both index 2 and index 3.
    if (v_.index() == 3) return std::get<3>(v_)->shown;
    if (!isText()) throw std::logic_error("Value is not a text");
    return std::get<std::string>(v_);
}

const std::string& Value::storedText() const
{
    // A plain text returns text() here, and a null or a number makes text() throw logic_error.
    if (v_.index() == 3) return std::get<3>(v_)->stored;
    return text();
}

std::string Value::toText() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Number: return values::plainNumber(std::get<double>(v_));
    case Kind::Text: return text();
    }
    return {};
}

// A null gives "" and a number gives its plain text through toText().
std::string Value::toStoredText() const { return isText() ? storedText() : toText(); }

double Value::toNumber() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Number: return std::get<double>(v_);
    // The number is parsed from the shown text, not from the stored bytes.
    case Kind::Text: return values::numericValue(text());
    }
    return 0;
}

Value Value::trimmedBlanks() const
{
    if (!isText()) return *this;
    // Trimming ASCII blanks keeps UTF-8 text UTF-8: only other bytes need
    // their shown form made again.
    if (!keepsOtherBytes()) return Value(values::trimBlanks(text()));
    // stored() checks the trimmed bytes again and makes their shown form anew.
    return stored(values::trimBlanks(storedText()));
}

bool Value::operator==(const Value& other) const
{
    // A number never equals a text, so 1 is not equal to "1".
    if (kind() != other.kind()) return false;
    switch (kind()) {
    case Kind::Null: return true;
    case Kind::Number: return number() == other.number();
    // The bytes are compared exactly, with case, whereas keyOf folds ASCII case.
    case Kind::Text: return storedText() == other.storedText();
    }
    return false;
}

std::string keyOf(const Value& value)
{
    // " Ab" gives " ab" and 1 gives "1"; a null gives "", the same key as an empty text.
    std::string key = value.toStoredText();
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

void appendKeyPart(std::string& key, const Value& value)
{
    // A tag for the kind, then the length of the bytes and the bytes.
    switch (value.kind()) {
    case Value::Kind::Null:
        // A null is only its tag, with no length and no bytes.
        key += 'N';
        return;
    case Value::Kind::Number:
        key += '#';
        break;
    case Value::Kind::Text:
        key += 'T';
        break;
    }
    // "ab" gives "T2:ab", 12 gives "#2:12" and a null gives "N". With the length, ["a","b"] makes
    // "T1:aT1:b", so it never becomes ["ab"], "T2:ab".
    const std::string bytes = value.toStoredText();
    key += std::to_string(bytes.size());
    key += ':';
    key += bytes;
}

}  // namespace kelvora::db
