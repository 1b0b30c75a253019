#include "platform/db/jet_dialect.h"

#include <array>
#include <cstddef>
#include <vector>

// Jet SQL to SQLite SQL, on tokens. The tokenizer keeps '...' literals,
// "..." and [bracketed] names whole, so nothing inside them is ever
// changed. Then, in this order:
//   1. each "?" becomes "?1", "?2"... in order, so an expression that the
//      later steps write twice still binds the same parameter;
//   2. "select [distinct|all] top N" drops "top N" and puts "limit N" at the
//      end of that select: before the ')' that closes a subquery or derived
//      table, before a ';', or at the end of the text. A top in a select
//      that is followed by "union" is put before the union, which SQLite
//      refuses: such statements are not supported. "top N percent" is left
//      as it is (SQLite refuses it).
//   3. "a & b & c" becomes "jet_concat(a, b, c)" (a registered function:
//      text forms as Jet writes them, a null counts as empty text, all nulls
//      give null). An operand runs over values, names, function calls,
//      parentheses and arithmetic (Jet binds & looser than + - * /) and
//      stops at a keyword, a comparison, a comma or a closing parenthesis.
//   4. left(...), right(...) and isnull(...) become jet_left(...),
//      jet_right(...) and jet_isnull(...): SQLite reads those names as
//      keywords;
//   5. "x [not] between a and b" becomes
//      "[not] (x between a and b or x between b and a)": Jet accepts the
//      bounds in either order. The left operand x runs back as in step 3;
//      the lower bound runs to the "and" at its own depth; the upper bound
//      ends like an operand of step 3. A column's collation still applies,
//      as x stays the left operand of both tests.
namespace kelvora::db {
namespace {

enum class Kind { Space, Word, Number, String, Quoted, Bracket, Param, Punct };

struct Token {
    Kind kind;
    std::string text;
};
using Tokens = std::vector<Token>;

bool isIdentStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool isIdentPart(unsigned char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '$';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t quotedEnd(std::string_view s, std::size_t i, char close)
{
    // s[i] opens; a doubled closing character stands for itself (not in brackets).
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

Tokens tokenize(std::string_view s)
{
    Tokens out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        std::size_t j = i + 1;
        Kind kind = Kind::Punct;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            kind = Kind::Space;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r' || s[j] == '\n')) ++j;
        } else if (c == '\'') {
            kind = Kind::String;
            j = quotedEnd(s, i, '\'');
        } else if (c == '"') {
            kind = Kind::Quoted;
            j = quotedEnd(s, i, '"');
        } else if (c == '[') {
            kind = Kind::Bracket;
            j = quotedEnd(s, i, ']');
        } else if (c == '?') {
            kind = Kind::Param;
            while (j < s.size() && isDigit(s[j])) ++j;
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            kind = Kind::Number;
            while (j < s.size() && (isDigit(s[j]) || s[j] == '.')) ++j;
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && isDigit(s[k])) {
                    j = k;
                    while (j < s.size() && isDigit(s[j])) ++j;
                }
            }
        } else if (isIdentStart(static_cast<unsigned char>(c))) {
            kind = Kind::Word;
            while (j < s.size() && isIdentPart(static_cast<unsigned char>(s[j]))) ++j;
        } else if (j < s.size()) {
            const std::string_view two = s.substr(i, 2);
            if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "||" || two == "==") ++j;
        }
        out.push_back({kind, std::string(s.substr(i, j - i))});
        i = j;
    }
    return out;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isWord(const Token& t, std::string_view word)
{
    return t.kind == Kind::Word && lower(t.text) == word;
}
bool isPunct(const Token& t, std::string_view p) { return t.kind == Kind::Punct && t.text == p; }

std::size_t nextSolid(const Tokens& t, std::size_t i)
{
    while (i < t.size() && t[i].kind == Kind::Space) ++i;
    return i;
}

// Words that end an operand. "left" and "right" are keywords only when no
// "(" follows (a join, not the function).
bool isKeywordAt(const Tokens& t, std::size_t i)
{
    static const std::array<std::string_view, 48> keywords = {
        "select", "distinct", "all", "distinctrow", "top", "from", "where", "and", "or", "not",
        "as", "on", "join", "inner", "outer", "cross", "natural", "full", "group", "order",
        "by", "having", "union", "except", "intersect", "between", "like", "is", "in", "exists",
        "case", "when", "then", "else", "end", "set", "values", "into", "insert", "update",
        "delete", "limit", "offset", "asc", "desc", "escape", "collate", "glob"};
    if (t[i].kind != Kind::Word) return false;
    const std::string w = lower(t[i].text);
    if (w == "left" || w == "right") {
        const std::size_t n = nextSolid(t, i + 1);
        return !(n < t.size() && isPunct(t[n], "("));
    }
    for (std::string_view k : keywords) {
        if (w == k) return true;
    }
    return false;
}

bool isArithmetic(const Token& t)
{
    if (t.kind == Kind::Word) return lower(t.text) == "mod";
    return t.kind == Kind::Punct
        && (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "\\"
            || t.text == "^" || t.text == "." || t.text == "||");
}

bool isValue(const Token& t, const Tokens& all, std::size_t i)
{
    switch (t.kind) {
    case Kind::Number:
    case Kind::String:
    case Kind::Quoted:
    case Kind::Bracket:
    case Kind::Param:
        return true;
    case Kind::Word:
        return !isKeywordAt(all, i) && lower(t.text) != "mod";
    default:
        return false;
    }
}

// The first token of the operand that ends just before `end`.
std::size_t operandStart(const Tokens& t, std::size_t end)
{
    std::size_t start = end;
    std::size_t i = end;
    while (i > 0) {
        const std::size_t k = i - 1;
        const Token& tok = t[k];
        if (tok.kind == Kind::Space) {
            i = k;
            continue;
        }
        if (isPunct(tok, ")")) {
            int depth = 0;
            std::size_t m = k + 1;
            while (m > 0) {
                --m;
                if (isPunct(t[m], ")")) ++depth;
                else if (isPunct(t[m], "(") && --depth == 0) break;
            }
            if (depth != 0) break;  // unbalanced: leave it alone
            i = m;
            start = m;
            continue;
        }
        if (isArithmetic(tok) || isValue(tok, t, k)) {
            i = k;
            start = k;
            continue;
        }
        break;
    }
    return start;
}

// The index just past the operand that starts at `begin` (spaces around it
// excluded).
std::size_t operandEnd(const Tokens& t, std::size_t begin)
{
    std::size_t i = nextSolid(t, begin);
    std::size_t end = i;
    while (i < t.size()) {
        const Token& tok = t[i];
        if (tok.kind == Kind::Space) {
            ++i;
            continue;
        }
        if (isPunct(tok, "(")) {
            int depth = 0;
            std::size_t m = i;
            for (; m < t.size(); ++m) {
                if (isPunct(t[m], "(")) ++depth;
                else if (isPunct(t[m], ")") && --depth == 0) break;
            }
            if (m >= t.size()) return t.size();
            i = m + 1;
            end = i;
            continue;
        }
        if (isArithmetic(tok) || isValue(tok, t, i)) {
            ++i;
            end = i;
            continue;
        }
        break;
    }
    return end;
}

Tokens slice(const Tokens& t, std::size_t b, std::size_t e)
{
    // Without the spaces at both ends.
    while (b < e && t[b].kind == Kind::Space) ++b;
    while (e > b && t[e - 1].kind == Kind::Space) --e;
    return Tokens(t.begin() + static_cast<std::ptrdiff_t>(b), t.begin() + static_cast<std::ptrdiff_t>(e));
}

void append(Tokens& out, const Tokens& more) { out.insert(out.end(), more.begin(), more.end()); }
void append(Tokens& out, Kind kind, std::string text) { out.push_back({kind, std::move(text)}); }
// A keyword with one blank on either side.
void appendSpacedWord(Tokens& out, std::string word)
{
    append(out, Kind::Space, " ");
    append(out, Kind::Word, std::move(word));
    append(out, Kind::Space, " ");
}

void numberParameters(Tokens& t)
{
    int n = 0;
    for (Token& tok : t) {
        if (tok.kind == Kind::Param && tok.text == "?") tok.text = "?" + std::to_string(++n);
    }
}

// SQLite reads LEFT, RIGHT and ISNULL as keywords even before "(": the
// functions are registered as jet_left, jet_right and jet_isnull.
void renameKeywordFunctions(Tokens& t)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!isWord(t[i], "left") && !isWord(t[i], "right") && !isWord(t[i], "isnull")) continue;
        const std::size_t n = nextSolid(t, i + 1);
        if (n < t.size() && isPunct(t[n], "(")) t[i].text = "jet_" + lower(t[i].text);
    }
}

void translateTop(Tokens& t)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!isWord(t[i], "select")) continue;
        std::size_t j = nextSolid(t, i + 1);
        if (j < t.size() && (isWord(t[j], "distinct") || isWord(t[j], "all"))) j = nextSolid(t, j + 1);
        if (j >= t.size() || !isWord(t[j], "top")) continue;
        const std::size_t k = nextSolid(t, j + 1);
        if (k >= t.size() || t[k].kind != Kind::Number) continue;
        const std::size_t after = nextSolid(t, k + 1);
        if (after < t.size() && isWord(t[after], "percent")) continue;
        const std::string count = t[k].text;
        // Drop "top N" and the blanks after it.
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(j), t.begin() + static_cast<std::ptrdiff_t>(after));
        // The end of this select's level.
        std::size_t e = i + 1;
        int depth = 0;
        for (; e < t.size(); ++e) {
            if (isPunct(t[e], "(")) ++depth;
            else if (isPunct(t[e], ")")) {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0 && (isPunct(t[e], ";") || isWord(t[e], "union"))) {
                break;
            }
        }
        while (e > i + 1 && t[e - 1].kind == Kind::Space) --e;
        const Tokens limit = {{Kind::Space, " "}, {Kind::Word, "limit"}, {Kind::Space, " "}, {Kind::Number, count}};
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(e), limit.begin(), limit.end());
    }
}

Tokens translateConcat(const Tokens& t)
{
    std::size_t amp = 0;
    while (amp < t.size() && !isPunct(t[amp], "&")) ++amp;
    if (amp >= t.size()) return t;
    const std::size_t start = operandStart(t, amp);
    std::vector<Tokens> operands;
    operands.push_back(slice(t, start, amp));
    std::size_t pos = amp + 1;
    std::size_t end;
    for (;;) {
        end = operandEnd(t, pos);
        operands.push_back(translateConcat(slice(t, pos, end)));
        const std::size_t n = nextSolid(t, end);
        if (n < t.size() && isPunct(t[n], "&")) {
            pos = n + 1;
            continue;
        }
        break;
    }
    Tokens out(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(start));
    append(out, Kind::Word, "jet_concat");
    append(out, Kind::Punct, "(");
    for (std::size_t k = 0; k < operands.size(); ++k) {
        if (k > 0) {
            append(out, Kind::Punct, ",");
            append(out, Kind::Space, " ");
        }
        append(out, operands[k]);
    }
    append(out, Kind::Punct, ")");
    append(out, translateConcat(Tokens(t.begin() + static_cast<std::ptrdiff_t>(end), t.end())));
    return out;
}

Tokens translateBetween(const Tokens& t)
{
    std::size_t w = 0;
    while (w < t.size() && !isWord(t[w], "between")) ++w;
    if (w >= t.size()) return t;
    const Tokens rest = Tokens(t.begin() + static_cast<std::ptrdiff_t>(w + 1), t.end());

    // "not between"
    std::size_t leftEnd = w;
    bool negated = false;
    {
        std::size_t p = w;
        while (p > 0 && t[p - 1].kind == Kind::Space) --p;
        if (p > 0 && isWord(t[p - 1], "not")) {
            negated = true;
            leftEnd = p - 1;
        }
    }
    const std::size_t start = operandStart(t, leftEnd);
    // The "and" of this between, at its own depth.
    std::size_t andAt = w + 1;
    int depth = 0;
    for (; andAt < t.size(); ++andAt) {
        if (isPunct(t[andAt], "(")) ++depth;
        else if (isPunct(t[andAt], ")")) {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && isWord(t[andAt], "and")) {
            break;
        }
    }
    Tokens head(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(w + 1));
    if (start >= leftEnd || andAt >= t.size() || !isWord(t[andAt], "and")) {
        // Not a form we understand: keep it as written and go on after it.
        append(head, translateBetween(rest));
        return head;
    }
    const std::size_t end = operandEnd(t, andAt + 1);
    if (nextSolid(t, andAt + 1) >= end) {
        append(head, translateBetween(rest));
        return head;
    }
    const Tokens x = slice(t, start, leftEnd);
    const Tokens a = translateBetween(slice(t, w + 1, andAt));
    const Tokens b = translateBetween(slice(t, andAt + 1, end));

    Tokens out(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(start));
    if (negated) {
        append(out, Kind::Word, "not");
        append(out, Kind::Space, " ");
    }
    auto test = [&](const Tokens& low, const Tokens& high) {
        append(out, x);
        appendSpacedWord(out, "between");
        append(out, low);
        appendSpacedWord(out, "and");
        append(out, high);
    };
    append(out, Kind::Punct, "(");
    test(a, b);
    appendSpacedWord(out, "or");
    test(b, a);
    append(out, Kind::Punct, ")");
    append(out, translateBetween(Tokens(t.begin() + static_cast<std::ptrdiff_t>(end), t.end())));
    return out;
}

}  // namespace

std::string translateJetSql(std::string_view jetSql)
{
    Tokens tokens = tokenize(jetSql);
    numberParameters(tokens);
    renameKeywordFunctions(tokens);
    translateTop(tokens);
    tokens = translateBetween(translateConcat(tokens));
    std::string out;
    out.reserve(jetSql.size() + 32);
    for (const Token& tok : tokens) out += tok.text;
    return out;
}

}  // namespace kelvora::db
