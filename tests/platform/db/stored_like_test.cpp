// The LIKE of every connection: UTF-8 texts match as SQLite's own LIKE
// matches them; a text holding other bytes (Big5) matches only a pattern
// its own stored bytes hold.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kelvora::db;
using kelvora::test::TempDatabase;

namespace {

// A value that is bound: a text (any bytes), a number or null.
struct Arg {
    enum class Kind { Text, Integer, Real, Null } kind = Kind::Text;
    std::string text;
    double number = 0;
};
Arg t(std::string text) { return {Arg::Kind::Text, std::move(text), 0}; }
Arg n(double number, bool integer = true) { return {integer ? Arg::Kind::Integer : Arg::Kind::Real, {}, number}; }
const Arg null{Arg::Kind::Null, {}, 0};

Value valueOf(const Arg& a)
{
    switch (a.kind) {
    case Arg::Kind::Text: return Value::stored(a.text);
    case Arg::Kind::Integer: return Value(static_cast<long long>(a.number));
    case Arg::Kind::Real: return Value(a.number);
    case Arg::Kind::Null: break;
    }
    return Value::null();
}

// The answer of SQLite's own LIKE: 1, 0, null (nullopt), or its error text.
struct Answer {
    std::optional<int> result;
    std::string error;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    if (!a.error.empty()) return out << "error " << a.error;
    return out << (a.result ? std::to_string(*a.result) : std::string("null"));
}

// A connection of SQLite alone, with its own LIKE.
class PlainSqlite {
public:
    PlainSqlite()
    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
    }
    Answer ask(const std::string& sql, const std::vector<Arg>& args) const
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &stmt, nullptr);
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Arg& a = args[i];
            const int at = static_cast<int>(i) + 1;
            switch (a.kind) {
            case Arg::Kind::Text: sqlite3_bind_text64(stmt, at, a.text.data(), a.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8); break;
            case Arg::Kind::Integer: sqlite3_bind_int64(stmt, at, static_cast<sqlite3_int64>(a.number)); break;
            case Arg::Kind::Real: sqlite3_bind_double(stmt, at, a.number); break;
            case Arg::Kind::Null: sqlite3_bind_null(stmt, at); break;
            }
        }
        Answer answer;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) answer.result = sqlite3_column_int(stmt, 0);
        } else {
            answer.error = sqlite3_errmsg(db_.get());
        }
        sqlite3_finalize(stmt);
        return answer;
    }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

class StoredLike : public ::testing::Test {
protected:
    StoredLike() : db_(TempDatabase::withSchema("create table T (A text);")), c_(db_.connectionString()) {}

    Answer ours(const std::string& sql, const std::vector<Arg>& args)
    {
        Params params;
        for (const Arg& a : args) params.push_back(valueOf(a));
        Answer answer;
        try {
            const Value v = c_.query(sql, params).field(0);
            if (!v.isNull()) answer.result = static_cast<int>(v.toNumber());
        } catch (const DbError& e) {
            answer.error = e.description();
        }
        return answer;
    }
    Answer like(const Arg& value, const Arg& pattern) { return ours("select ? like ?", {value, pattern}); }

    TempDatabase db_;
    Connection c_;
    PlainSqlite sqlite_;
};

TEST_F(StoredLike, Utf8TextsMatchAsSqlitesOwnLike)
{
    const std::vector<Arg> values = {
        t(""), t("a"), t("abc"), t("ABC"), t("aBc"), t("xabcx"), t("a%c"), t("a_c"), t("a\\c"), t("ab"),
        t("W1151208"), t("w1151208 "), t("佳佳"), t("佳具"), t("佳協印刷"), t("印刷佳"), t("ÀBC"), t("àbc"),
        t("é"), t("É"), t("工單％"), t("aaaaaaaaab"), t("\xEF\xBF\xBE"), t("\xEF\xBF\xBD"), n(12), n(1.5, false),
        null,
    };
    const std::vector<Arg> patterns = {
        t(""), t("%"), t("%%"), t("_"), t("__"), t("___"), t("%_"), t("_%"), t("%_%"), t("abc"), t("ABC"),
        t("%b%"), t("%B%"), t("a_c"), t("A_C"), t("a%c"), t("a%"), t("%c"), t("%a%c%"), t("%%b%%"), t("%w1151208%"),
        t("W1151208"), t("%佳%"), t("佳_"), t("_具"), t("%佳_"), t("%印刷%"), t("佳%刷"), t("%é%"), t("%É%"),
        t("à%"), t("À%"), t("%％"), t("a%a%a%b"), t("%a_%_b"), t("\xEF\xBF\xBD"), t("%1%"), t("1.5"), t("%.5"),
        n(12), null,
    };
    int matched = 0;
    for (const Arg& value : values) {
        for (const Arg& pattern : patterns) {
            const Answer expected = sqlite_.ask("select ? like ?", {value, pattern});
            EXPECT_EQ(like(value, pattern), expected)
                << "'" << value.text << "' like '" << pattern.text << "'";
            if (expected.result == 1) ++matched;
        }
    }
    EXPECT_GT(matched, 100);   // the table holds matches, not only misses

    // ESCAPE: an escaped wildcard is itself; an escape that is a wildcard
    // stops being one; an escape of one CJK character; errors as SQLite's.
    struct Escaped {
        Arg value, pattern, escape;
    };
    const Escaped escaped[] = {
        {t("a%c"), t("a\\%c"), t("\\")},  {t("abc"), t("a\\%c"), t("\\")},  {t("a_c"), t("%\\_%"), t("\\")},
        {t("abc"), t("%\\_%"), t("\\")},  {t("a\\c"), t("a\\\\c"), t("\\")}, {t("a%c"), t("a%%c"), t("%")},
        {t("abc"), t("a%%c"), t("%")},    {t("a_c"), t("a__c"), t("_")},     {t("abc"), t("a__c"), t("_")},
        {t("佳%"), t("佳佳%"), t("佳")}, {t("佳x"), t("佳佳%"), t("佳")}, {t("abc"), t("abc"), t("佳")},
        {t("abc"), t("ab\\"), t("\\")},   {t("abc"), t("abc"), null},        {t("abc"), t("abc"), t("ab")},
        {t("abc"), t("abc"), t("")},      {t("ABC"), t("%B%"), t("b")},      {t("abc"), t("%\\"), t("\\")},
    };
    for (const Escaped& e : escaped) {
        const std::vector<Arg> args{e.value, e.pattern, e.escape};
        EXPECT_EQ(ours("select ? like ? escape ?", args), sqlite_.ask("select ? like ? escape ?", args))
            << "'" << e.value.text << "' like '" << e.pattern.text << "' escape '" << e.escape.text << "'";
    }
    EXPECT_EQ(ours("select ? like ? escape ?", {t("abc"), t("abc"), t("ab")}).error,
              "ESCAPE expression must be a single character");

    // NOT LIKE, and a pattern past SQLite's length limit.
    EXPECT_EQ(ours("select ? not like ?", {t("abc"), t("%B%")}), (Answer{0, {}}));
    const Arg tooLong = t(std::string(50001, '%'));
    EXPECT_EQ(like(t("abc"), tooLong), sqlite_.ask("select ? like ?", {t("abc"), tooLong}));
    EXPECT_EQ(like(t("abc"), tooLong).error, "LIKE or GLOB pattern too complex");
}

TEST_F(StoredLike, ATextInOtherBytesMatchesOnlyWhatItsStoredBytesHold)
{
    // Two Big5 short names that SQLite's LIKE takes for one another.
    const Arg first = t("\xB4\xFA\xB8\xD5");
    const Arg second = t("\xB4\xFA\xB8\xD6");
    EXPECT_EQ(sqlite_.ask("select ? like ?", {first, second}), (Answer{1, {}}));
    EXPECT_EQ(sqlite_.ask("select ? like ?", {second, t("%" + first.text + "%")}), (Answer{1, {}}));

    struct Case {
        Arg value, pattern;
        std::optional<int> result;
    };
    const Case cases[] = {
        {first, first, 1},
        {first, second, 0},
        {second, t("%" + first.text + "%"), 0},
        {t("C01 " + first.text + " Ltd"), t("%" + first.text + "%"), 1},
        {t("C01 " + second.text + " Ltd"), t("%" + first.text + "%"), 0},
        // Any part of the stored bytes, also one that ends inside a character.
        {first, t("%\xB4\xFA%"), 1},
        {first, t("%\xB8%"), 1},
        {first, t("\xB4\xFA%"), 1},
        {first, t("%\xB8\xD6"), 0},
        // "_" stands for one byte; "%" for any run of bytes.
        {first, t("____"), 1},
        {first, t("__"), 0},
        {first, t("\xB4_\xB8_"), 1},
        {first, t("%"), 1},
        {first, t(""), 0},
        // ASCII letters without case, beside other bytes.
        {t("W\xA4\xFD"), t("w\xA4\xFD"), 1},
        {t("w\xA4\xFD"), t("%W\xA4%"), 1},
        {t("W\xA4\xFD"), t("W\xA5\xFD"), 0},
        // Text as it reads (U+FFFD) is not the bytes stored.
        {t("W\xA4\xFD"), t("W\xEF\xBF\xBD\xEF\xBF\xBD"), 0},
        {t("W\xEF\xBF\xBD\xEF\xBF\xBD"), t("W\xA4\xFD"), 0},
        // A UTF-8 pattern over Big5 bytes, and Big5 over UTF-8.
        {t("\xA6\xBF\xA8\xE5"), t("%佳%"), 0},
        {t("佳佳"), t("%\xA8\xCE%"), 0},
        {t("佳佳"), t("%" + first.text + "%"), 0},
        // Null on either side.
        {null, first, std::nullopt},
        {first, null, std::nullopt},
        // A blob is matched by its bytes too.
    };
    for (const Case& c : cases) {
        EXPECT_EQ(like(c.value, c.pattern), (Answer{c.result, {}})) << "'" << c.value.text << "' like '"
                                                                   << c.pattern.text << "'";
    }
    // A blob column and a text cast from bytes, as the database holds them.
    EXPECT_EQ(ours("select cast(x'B4FAB8D5' as text) like cast(x'B4FAB8D6' as text)", {}), (Answer{0, {}}));
    EXPECT_EQ(ours("select x'B4FAB8D5' like '%' || cast(x'B8D5' as text)", {}), (Answer{1, {}}));

    // ESCAPE byte by byte: an ASCII escape, a CJK one, one that is a lone byte.
    EXPECT_EQ(ours("select ? like ? escape ?", {t("\xA4%"), t("\xA4\\%"), t("\\")}), (Answer{1, {}}));
    EXPECT_EQ(ours("select ? like ? escape ?", {t("\xA4x"), t("\xA4\\%"), t("\\")}), (Answer{0, {}}));
    EXPECT_EQ(ours("select ? like ? escape ?", {t("\xA4_"), t("\xA4佳_"), t("佳")}), (Answer{1, {}}));
    EXPECT_EQ(ours("select ? like ? escape ?", {t("\xA4x"), t("\xA4佳_"), t("佳")}), (Answer{0, {}}));
    EXPECT_EQ(ours("select ? like ? escape ?", {t("a%"), t("a\xA4%"), t("\xA4")}), (Answer{1, {}}));
    EXPECT_EQ(ours("select ? like ? escape ?", {t("ab"), t("a\xA4%"), t("\xA4")}), (Answer{0, {}}));
}

TEST_F(StoredLike, ColumnsOfATableSelectTheirOwnRows)
{
    db_.exec("insert into T values (cast(x'B4FAB8D5' as text)), (cast(x'B4FAB8D6' as text)), ('佳佳'), (null), ('');");
    const auto count = [&](const Value& pattern) {
        return static_cast<int>(c_.query("select count(*) from T where A like ?", {pattern}).field(0).toNumber());
    };
    EXPECT_EQ(count(Value::stored("%\xB4\xFA\xB8\xD5%")), 1);
    EXPECT_EQ(count(Value("%%")), 4);
    EXPECT_EQ(count(Value("%佳%")), 1);
    // Prepared once, run with each pattern.
    Statement st = c_.prepare("select count(*) from T where A like ?");
    EXPECT_EQ(st.query({Value::stored("%\xB8\xD6")}).field(0).toNumber(), 1);
    EXPECT_EQ(st.query({Value("_%")}).field(0).toNumber(), 3);
}

}  // namespace
