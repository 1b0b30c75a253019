#pragma once
// A database value: null, a number or a text.
//
// A text read from the database keeps the bytes it was stored with. Older
// programs of the suite wrote some texts in Big5: such a text is shown with
// U+FFFD for every byte that is not UTF-8 (text(), toText()), and compared,
// grouped and bound as stored (storedText(), keyOf()), so that two codes
// stored apart never become one.
#include <memory>
#include <string>
#include <variant>

namespace kelvora::db {

class Value {
public:
    enum class Kind { Null, Number, Text };

    Value() = default;                      // null
    Value(double number) : v_(number) {}
    Value(int number) : v_(static_cast<double>(number)) {}
    Value(long long number) : v_(static_cast<double>(number)) {}
    Value(std::string text) : v_(std::move(text)) {}   // UTF-8 text (the program's own)
    Value(const char* text) : v_(std::string(text)) {}
    static Value null() { return Value(); }
    // A text as the database stored it, any bytes.
    static Value stored(std::string bytes);
    static Value stored(const char* bytes, std::size_t size);

    Kind kind() const { return v_.index() >= 2 ? Kind::Text : static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isNumber() const { return v_.index() == 1; }
    bool isText() const { return v_.index() >= 2; }
    // True for a text whose stored bytes are not its shown text.
    bool keepsOtherBytes() const { return v_.index() == 3; }

    // Throw DbError-free std::logic_error when the kind differs.
    double number() const;
    // The text as shown (sound UTF-8).
    const std::string& text() const;
    // The text's bytes as stored (the same as text() for UTF-8).
    const std::string& storedText() const;

    // The text form the original showed: null -> "", an integral number ->
    // "1" (never "1.0"), another number -> its plain text (15 digits).
    std::string toText() const;
    // toText() with a text's stored bytes.
    std::string toStoredText() const;
    // The numeric value of toText() (leading number, 0 when none).
    double toNumber() const;

    // The same value with the ASCII blanks at both ends of a text trimmed,
    // its stored bytes kept; a number or null as it is.
    Value trimmedBlanks() const;

    // Same kind and number, or the same stored bytes.
    bool operator==(const Value& other) const;

private:
    struct Unsound {
        std::string shown;
        std::string stored;
    };
    std::variant<std::monostate, double, std::string, std::shared_ptr<const Unsound>> v_;
};

// The key the database compares a code by: its stored bytes (a number's
// plain text, a null empty) with ASCII letters folded as the NOCASE
// collation folds them; other bytes and trailing blanks count as they are.
// Two values with equal keys are one code; ordered as the keys' bytes, they
// sort as the database sorts them.
std::string keyOf(const Value& value);

// Appends `value` to a key made of several fields, as one part that tells
// its kind and its stored bytes exactly: null, '', ' ' and 'a' are four
// parts, a number is not its text, and no two lists of values make one key.
void appendKeyPart(std::string& key, const Value& value);

}  // namespace kelvora::db
