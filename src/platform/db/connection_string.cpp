/*
 * Parses a semicolon-separated list of key=value pairs into a map keyed by the trimmed,
 * lower-cased key. get and has normalise a key the same way before looking it up. quoteValue
 * writes a value back in a form parse reads unchanged.
 */
#include "platform/db/connection_string.h"

#include "platform/values/value_text.h"

namespace kelvora::db {
namespace {

// Only ASCII letters change, so multibyte key bytes pass through untouched.
std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

// Segments are split at ';' outside quotes. A value in double or single
// quotes may hold ';' and '='; a doubled quote inside stands for one.
ConnectionString ConnectionString::parse(std::string_view text)
{
    ConnectionString result;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Key: up to '=' or ';'.
        std::size_t keyStart = i;
        while (i < n && text[i] != '=' && text[i] != ';') ++i;
        std::string key = values::trimBlanks(text.substr(keyStart, i - keyStart));
        if (i >= n || text[i] == ';') {
            ++i;  // a segment without '=' (or empty) is skipped
            continue;
        }
        ++i;  // '='
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string value;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            // Password="a;b""c" gives the value a;b"c. The ';' inside the quotes does not end the
            // segment, and the doubled quote becomes one.
            const char quote = text[i++];
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value.push_back(quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.push_back(text[i++]);
            }
            while (i < n && text[i] != ';') ++i;  // blanks after the closing quote
        } else {
            std::size_t valueStart = i;
            while (i < n && text[i] != ';') ++i;
            // An unquoted value is trimmed, so "Data Source = x.db ;" gives "x.db".
            value = values::trimBlanks(text.substr(valueStart, i - valueStart));
        }
        if (i < n) ++i;  // ';'
        // A repeated key overwrites the earlier one regardless of case: "a=1;A=2" keeps 2 under
        // "a".
        if (!key.empty()) result.values_[lowerAscii(key)] = std::move(value);
    }
    return result;
}

std::string ConnectionString::quoteValue(std::string_view value)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // A value is left bare only when parse would read it back unchanged: no ';' and no leading
    // quote or blank at either end. For example, "a b" stays bare, while " x" is quoted.
    const bool bare = value.find(';') == std::string_view::npos
                      && (value.empty()
                          || (value.front() != '"' && value.front() != '\'' && !isBlank(value.front())
                              && !isBlank(value.back())));
    if (bare)
        return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        // Quotes are doubled inside, matching how parse reads a doubled quote.
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string ConnectionString::get(std::string_view key) const
{
    auto it = values_.find(lowerAscii(values::trimBlanks(key)));
    // A missing key gives the same empty string as an empty value; has tells the two apart.
    return it == values_.end() ? std::string() : it->second;
}

bool ConnectionString::has(std::string_view key) const
{
    return values_.count(lowerAscii(values::trimBlanks(key))) > 0;
}

}  // namespace kelvora::db
