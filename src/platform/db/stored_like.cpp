#include "platform/db/stored_like.h"

#include "platform/db/db_error.h"
#include "platform/values/utf8_text.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string_view>

// The match walks the pattern as SQLite's LIKE does (the same wildcards, the
// same escape rules, the same way of giving up once a "%" cannot help), so
// that UTF-8 texts get SQLite's answer; only the unit it steps by differs:
// a character for UTF-8 texts, a byte where either side holds other bytes.
namespace kelvora::db {
namespace {

using Byte = unsigned char;
using Unit = std::uint32_t;

enum class Match { Yes, No, NotAtAll };   // NotAtAll: no later start of an earlier "%" can match either

constexpr Unit kNone = 0;                  // a wildcard or escape that is not there
constexpr Unit kEscapeUnit = 0x110000;     // a multi-byte escape met byte by byte: no byte is this

constexpr Unit lower(Unit c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
constexpr Unit upper(Unit c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// One character of UTF-8 text, as SQLite reads it (U+FFFE and U+FFFF read
// as U+FFFD). Only sound UTF-8 comes here.
Unit readCharacter(const Byte*& p)
{
    Unit c = *p++;
    if (c < 0xC0) return c;
    c &= c >= 0xF0 ? 0x07 : c >= 0xE0 ? 0x0F : 0x1F;
    while ((*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
    if ((c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
    return c;
}

struct ByCharacter {
    static constexpr bool bytes = false;
    static Unit next(const Byte*& p) { return *p < 0x80 ? *p++ : readCharacter(p); }
};

struct ByByte {
    static constexpr bool bytes = true;
    static Unit next(const Byte*& p) { return *p++; }
};

struct Pattern {
    Unit matchAll = '%';
    Unit matchOne = '_';
    Unit escape = kNone;
    // A multi-byte escape matched byte by byte: its bytes (0-terminated).
    const Byte* escapeBytes = nullptr;
    std::size_t escapeLength = 0;
};

template <class Step>
class Matcher {
public:
    explicit Matcher(const Pattern& p) : p_(p) {}

    Match compare(const Byte* pattern, const Byte* value) const
    {
        const Byte* escaped = nullptr;   // one past the last escaped pattern unit
        Unit c;
        while ((c = patternUnit(pattern)) != 0) {
            if (c == p_.matchAll) {
                // Runs of "%" and "_" after a "%": each "_" takes one unit.
                while ((c = patternUnit(pattern)) == p_.matchAll || (c == p_.matchOne && p_.matchOne != kNone)) {
                    if (c == p_.matchOne && Step::next(value) == 0) return Match::NotAtAll;
                }
                if (c == 0) return Match::Yes;
                if (c == p_.escape) {
                    c = Step::next(pattern);
                    if (c == 0) return Match::NotAtAll;
                }
                // Try the rest of the pattern from each place in the value
                // where its next unit stands.
                if (c < 0x80) {
                    const char stop[3] = {static_cast<char>(upper(c)), static_cast<char>(lower(c)), 0};
                    for (;;) {
                        value += std::strcspn(reinterpret_cast<const char*>(value), stop);
                        if (*value == 0) break;
                        ++value;
                        const Match m = compare(pattern, value);
                        if (m != Match::No) return m;
                    }
                } else {
                    Unit c2;
                    while ((c2 = Step::next(value)) != 0) {
                        if (c2 != c) continue;
                        const Match m = compare(pattern, value);
                        if (m != Match::No) return m;
                    }
                }
                return Match::NotAtAll;
            }
            if (c == p_.escape) {
                c = Step::next(pattern);
                if (c == 0) return Match::No;
                escaped = pattern;
            }
            const Unit c2 = Step::next(value);
            if (c == c2) continue;
            if (c < 0x80 && c2 < 0x80 && lower(c) == lower(c2)) continue;
            if (c == p_.matchOne && pattern != escaped && c2 != 0) continue;
            return Match::No;
        }
        return *value == 0 ? Match::Yes : Match::No;
    }

private:
    Unit patternUnit(const Byte*& p) const
    {
        if constexpr (Step::bytes) {
            if (p_.escapeLength > 1
                && std::strncmp(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(p_.escapeBytes),
                                p_.escapeLength) == 0) {
                p += p_.escapeLength;
                return kEscapeUnit;
            }
        }
        return Step::next(p);
    }

    const Pattern& p_;
};

bool isUtf8(const Byte* text, int size)
{
    // Most texts are ASCII: eight bytes at a time while no byte has its top bit.
    int at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + at, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (at < size && text[at] < 0x80) ++at;
    if (at == size) return true;
    return values::isUtf8(std::string_view(reinterpret_cast<const char*>(text + at), static_cast<std::size_t>(size - at)));
}

// What a pattern is, kept with the statement while its pattern stays the
// same (a bound or written pattern): whether it is UTF-8; whether it is "%"
// alone (an empty filter's "%%"), which every text matches; and whether,
// without an escape, matching it byte by byte gives a UTF-8 text the answer
// of matching by character. That holds for a pattern without "_" and
// without a character from U+FFC0 up (U+FFFD to U+FFFF among them, which
// SQLite reads as one): in UTF-8 text a
// character's bytes are found only where that character stands, and a
// lead byte or an ASCII one never stands inside another character.
struct PatternFacts {
    bool utf8 = true;
    bool anything = false;
    bool bytewise = false;
};

PatternFacts factsOf(sqlite3_context* ctx, const Byte* pattern, int size)
{
    if (const auto* kept = static_cast<const PatternFacts*>(sqlite3_get_auxdata(ctx, 0))) return *kept;
    const std::string_view text(reinterpret_cast<const char*>(pattern), static_cast<std::size_t>(size));
    const PatternFacts facts{
        isUtf8(pattern, size),
        size > 0 && text.find_first_not_of('%') == std::string_view::npos,
        text.find('_') == std::string_view::npos && text.find("\xEF\xBF") == std::string_view::npos};
    // SQLite frees the copy at once when it keeps nothing for this pattern.
    sqlite3_set_auxdata(ctx, 0, new PatternFacts(facts), [](void* p) { delete static_cast<PatternFacts*>(p); });
    return facts;
}

// Characters as SQLite counts them in an escape: a byte that does not
// continue a character begins one.
int escapeCharacters(const Byte* p)
{
    int n = 0;
    while (*p) {
        if (*p++ >= 0xC0)
            while ((*p & 0xC0) == 0x80) ++p;
        ++n;
    }
    return n;
}

// like(pattern, value [, escape]): "value LIKE pattern [ESCAPE escape]".
void storedLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const Byte* patternText = sqlite3_value_text(argv[0]);
    const int patternSize = sqlite3_value_bytes(argv[0]);
    if (patternSize > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        return sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    }
    Pattern pattern;
    bool utf8 = true;
    if (argc == 3) {
        const Byte* escape = sqlite3_value_text(argv[2]);
        if (!escape) return;   // NULL
        if (escapeCharacters(escape) != 1) {
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        }
        const int escapeSize = sqlite3_value_bytes(argv[2]);
        utf8 = isUtf8(escape, escapeSize);
        pattern.escapeBytes = escape;
        pattern.escapeLength = static_cast<std::size_t>(escapeSize);
    }
    const Byte* value = sqlite3_value_text(argv[1]);
    if (!patternText || !value) return;   // NULL
    const PatternFacts facts = factsOf(ctx, patternText, patternSize);
    if (argc == 2 && facts.anything) return sqlite3_result_int(ctx, 1);
    if (argc == 2 && facts.bytewise) utf8 = false;   // the same answer, without reading the value twice
    else utf8 = utf8 && facts.utf8 && isUtf8(value, sqlite3_value_bytes(argv[1]));
    if (pattern.escapeBytes) {
        const Byte* at = pattern.escapeBytes;
        if (utf8) pattern.escape = readCharacter(at);
        else pattern.escape = pattern.escapeLength == 1 ? *at : kEscapeUnit;
        // An escape that is a wildcard is no longer a wildcard.
        if (pattern.escape == pattern.matchAll) pattern.matchAll = kNone;
        if (pattern.escape == pattern.matchOne) pattern.matchOne = kNone;
    }
    const Match m = utf8 ? Matcher<ByCharacter>(pattern).compare(patternText, value)
                         : Matcher<ByByte>(pattern).compare(patternText, value);
    sqlite3_result_int(ctx, m == Match::Yes ? 1 : 0);
}

}  // namespace

void registerStoredLike(sqlite3* db)
{
    for (const int args : {2, 3}) {
        const int rc = sqlite3_create_function_v2(db, "like", args,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                  storedLike, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db), rc);
    }
}

}  // namespace kelvora::db
