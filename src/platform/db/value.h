#pragma once
// A database value: null, a number or a text.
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
    Value(std::string text) : v_(std::move(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    static Value null() { return Value(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isNumber() const { return v_.index() == 1; }
    bool isText() const { return v_.index() == 2; }

    // Throw DbError-free std::logic_error when the kind differs.
    double number() const;
    const std::string& text() const;

    // The text form the original showed: null -> "", an integral number ->
    // "1" (never "1.0"), another number -> its plain text (15 digits).
    std::string toText() const;
    // The numeric value of toText() (leading number, 0 when none).
    double toNumber() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, double, std::string> v_;
};

}  // namespace kelvora::db
