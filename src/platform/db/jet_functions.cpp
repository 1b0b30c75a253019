/*
 * Registers on a SQLite connection the Jet-style scalar functions that SQL from translateJetSql
 * calls, under names such as jet_left that match its renaming. Each function reads its arguments
 * through textOf, wholeArg or numberArg, which turn SQLite values into text or numbers the Jet
 * way, and then sets either a result or an error on the context. Text positions step over UTF-8
 * lead bytes through charOffset and charCount. registerJetFunctions walks the kFunctions table in
 * order and throws DbError on the first registration SQLite refuses.
 */
#include "platform/db/jet_dialect.h"

#include "platform/db/db_error.h"
#include "platform/values/value_text.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

// SQL functions that Jet has and SQLite lacks, with Jet's meaning. Text
// positions count characters (UTF-8), not bytes. A number used as text is
// written as Jet writes it (12, not 12.0). Where Jet raises "Invalid use of
// Null" or "Invalid procedure call", the statement fails with that error's
// text.
namespace kelvora::db {
namespace {

// The texts of the same errors in the language of the program.
constexpr const char* kInvalidNull = "不正確使用 Null";
constexpr const char* kInvalidCall = "不正確的程序呼叫或引數";
constexpr const char* kTypeMismatch = "型態不符合";

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Integers go through std::to_string and floats through values::plainNumber, so 12.0 reads as 12.
// Blobs and text are copied byte for byte using sqlite3_value_bytes, and a null pointer gives
// empty text. The default branch covers SQLITE_TEXT.
std::string textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return values::plainNumber(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        return std::string(static_cast<const char*>(p), p ? static_cast<std::size_t>(sqlite3_value_bytes(v)) : 0);
    }
    default: {
        const unsigned char* p = sqlite3_value_text(v);
        return std::string(reinterpret_cast<const char*>(p), p ? static_cast<std::size_t>(sqlite3_value_bytes(v)) : 0);
    }
    }
}

void resultText(sqlite3_context* ctx, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `text` is often a
    // temporary that dies when the caller returns.
    sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Byte offset of the character `index` (0-based) of a UTF-8 text, or its size.
std::size_t charOffset(const std::string& s, long long index)
{
    // Each step passes one lead byte, then its continuation bytes (10xxxxxx). For "aéb", where é
    // takes two bytes, index 2 gives byte 3. An index past the end stops at s.size(), and a
    // negative index gives 0.
    std::size_t i = 0;
    for (long long n = 0; i < s.size() && n < index; ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

long long charCount(const std::string& s)
{
    // Only bytes that are not continuation bytes are counted, so "aéb" is 4 bytes but 3
    // characters.
    long long n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// A whole-number argument (a length or a position); false with the error set.
bool wholeArg(sqlite3_context* ctx, sqlite3_value* v, long long& out)
{
    if (isNull(v)) {
        sqlite3_result_error(ctx, kInvalidNull, -1);
        return false;
    }
    // Text is parsed by values::numericValue, and other types are read as doubles. llround then
    // rounds half away from zero, so 2.5 becomes 3.
    const double d = sqlite3_value_type(v) == SQLITE_TEXT ? values::numericValue(textOf(v))
                                                          : sqlite3_value_double(v);
    out = std::llround(d);
    return true;
}

void jetConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Null arguments are skipped, so jet_concat(null, 'a') gives 'a'. Only when every argument is
    // null, or there are none, is the result null.
    std::string out;
    bool allNull = true;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        allNull = false;
        out += textOf(argv[i]);
    }
    if (allNull) sqlite3_result_null(ctx);
    else resultText(ctx, out);
}

// Left and Right: the first or the last n characters.
template <bool FromLeft>
void jetSide(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    long long n;
    // The length is checked before the text, so Left(Null, -1) raises the error instead of giving
    // null. An n larger than the text gives the whole text, because charOffset stops at the end.
    if (!wholeArg(ctx, argv[1], n)) return;
    if (n < 0) return sqlite3_result_error(ctx, kInvalidCall, -1);
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const std::string s = textOf(argv[0]);
    if (FromLeft) return resultText(ctx, s.substr(0, charOffset(s, n)));
    // For "abcde" and n = 2, the cut starts at character 3, giving "de".
    const long long count = charCount(s);
    resultText(ctx, n >= count ? s : s.substr(charOffset(s, count - n)));
}

void jetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The start is 1-based. For Mid("abcdef", 2, 3), from is 1 and to is 4, giving "bcd". Without
    // a third argument, length stays -1 and the text runs to its end. A start past the end gives
    // empty text.
    long long start;
    if (!wholeArg(ctx, argv[1], start)) return;
    long long length = -1;
    if (argc > 2 && !wholeArg(ctx, argv[2], length)) return;
    if (start < 1 || (argc > 2 && length < 0)) return sqlite3_result_error(ctx, kInvalidCall, -1);
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const std::string s = textOf(argv[0]);
    const std::size_t from = charOffset(s, start - 1);
    const std::size_t to = length < 0 ? s.size() : charOffset(s, start - 1 + length);
    resultText(ctx, s.substr(from, to - from));
}

void jetVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A null gives 0 rather than null. Every result is a double, even for integer input.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_double(ctx, 0);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    default:
        return sqlite3_result_double(ctx, values::numericValue(textOf(argv[0])));
    }
}

// Jet trims spaces only (not tabs or the ideographic space).
template <bool Left, bool Right>
void jetTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const std::string s = textOf(argv[0]);
    std::size_t b = 0, e = s.size();
    // Only the byte 0x20 is trimmed. Bytes of multibyte UTF-8 characters are all 0x80 or above, so
    // they are never cut.
    if (Left) while (b < e && s[b] == ' ') ++b;
    if (Right) while (e > b && s[e - 1] == ' ') --e;
    resultText(ctx, s.substr(b, e - b));
}

void jetLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, charCount(textOf(argv[0])));
}

template <bool Upper>
void jetCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string s = textOf(argv[0]);
    // Only ASCII letters change, and bytes of multibyte characters pass through untouched.
    for (char& c : s) {
        if (Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!Upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    resultText(ctx, s);
}

void jetNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // sqlite3_result_value keeps the argument's type. With one argument, Nz(Null) gives empty
    // text.
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    resultText(ctx, std::string());
}

void jetIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0);  // Jet's True is -1
}

void jetCstr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Unlike Left or Len, a null here raises Invalid use of Null instead of passing null on.
    if (isNull(argv[0])) return sqlite3_result_error(ctx, kInvalidNull, -1);
    resultText(ctx, textOf(argv[0]));
}

// The number of an argument for the conversions; false with the error set.
bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_error(ctx, kInvalidNull, -1);
        return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    default: {
        const std::string s = textOf(v);
        // Text that is not numeric raises Type mismatch, whereas wholeArg parses any text through
        // numericValue.
        if (!values::isNumericText(s)) {
            sqlite3_result_error(ctx, kTypeMismatch, -1);
            return false;
        }
        out = values::numericValue(s);
        return true;
    }
    }
}

void jetCdbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double d;
    if (numberArg(ctx, argv[0], d)) sqlite3_result_double(ctx, d);
}

// CLng and CInt round half to even, as VB does.
void jetClng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double d;
    if (!numberArg(ctx, argv[0], d)) return;
    // With the default to-nearest mode, 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2.
    double r = std::nearbyint(d);  // default rounding mode: half to even
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
}

// Int rounds down, Fix towards zero; a null gives null.
template <bool Floor>
void jetInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Null is tested first, so Int(Null) gives null and never reaches the error in numberArg. For
    // -2.5, floor gives -3 and trunc gives -2.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d;
    if (!numberArg(ctx, argv[0], d)) return;
    sqlite3_result_double(ctx, Floor ? std::floor(d) : std::trunc(d));
}

void jetFormat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // The mask is read as text, so a null mask counts as empty. Integers and floats go to
    // formatNumber as doubles, while text and blobs go to formatText.
    const std::string mask = textOf(argv[1]);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return resultText(ctx, values::formatNumber(sqlite3_value_double(argv[0]), mask));
    default:
        return resultText(ctx, values::formatText(textOf(argv[0]), mask));
    }
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
struct Definition {
    const char* name;
    int args;
    Fn fn;
};

// An argument count of -1 registers a function that takes any number of arguments. Mid and Nz
// appear twice because SQLite keeps a separate function for each name and count.
const Definition kFunctions[] = {
    {"jet_concat", -1, jetConcat},
    {"jet_left", 2, jetSide<true>},   // left(): see jet_dialect.cpp
    {"jet_right", 2, jetSide<false>},
    {"mid", 2, jetMid},
    {"mid", 3, jetMid},
    {"val", 1, jetVal},
    {"trim", 1, jetTrim<true, true>},
    {"ltrim", 1, jetTrim<true, false>},
    {"rtrim", 1, jetTrim<false, true>},
    {"len", 1, jetLen},
    {"ucase", 1, jetCase<true>},
    {"lcase", 1, jetCase<false>},
    {"nz", 1, jetNz},
    {"nz", 2, jetNz},
    {"jet_isnull", 1, jetIsNull},
    {"cstr", 1, jetCstr},
    {"cdbl", 1, jetCdbl},
    {"clng", 1, jetClng},
    {"cint", 1, jetClng},
    {"int", 1, jetInt<true>},
    {"fix", 1, jetInt<false>},
    {"format", 2, jetFormat},
};

}  // namespace

void registerJetFunctions(sqlite3* db)
{
    for (const Definition& d : kFunctions) {
        // No user data and no destructor are passed. SQLITE_DETERMINISTIC lets SQLite reuse a
        // result for equal arguments within a statement, and SQLITE_INNOCUOUS allows use in schema
        // and triggers.
        const int rc = sqlite3_create_function_v2(db, d.name, d.args,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                  nullptr, d.fn, nullptr, nullptr, nullptr);
        // Functions registered before a failure stay registered on the connection.
        if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db), rc);
    }
}

}  // namespace kelvora::db
