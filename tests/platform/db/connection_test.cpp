#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/db_error.h"
#include "platform/db/work_progress.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using namespace kelvora::db;
using kelvora::test::TempDatabase;

namespace {

TempDatabase smallDatabase()
{
    return TempDatabase::withSchema(
        "create table T (ID text collate nocase primary key, NAME text, QTY integer, AMT real);"
        "insert into T values ('A1', 'first', 1, 1.5);"
        "insert into T values ('b2', null, 2, null);");
}

int countRows(Connection& c, const char* table)
{
    Recordset rs = c.query(std::string("select count(*) as N from ") + table);
    return static_cast<int>(rs.number("N"));
}

}  // namespace

TEST(ConnectionString, KeysWithoutCaseQuotesAndEmptySegments)
{
    struct Case { const char* text; const char* key; const char* value; };
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/TOLM.mdb;Jet OLEDB:Database Password=x;", "data source", "/d/TOLM.mdb"},
        {"DATA SOURCE=/a b/TOLM.mdb", "Data Source", "/a b/TOLM.mdb"},
        {";;Data Source = /x.mdb ;;", "Data Source", "/x.mdb"},
        {"Data Source=\"/p;q=r/TOLM.mdb\";Provider=P", "Data Source", "/p;q=r/TOLM.mdb"},
        {"Data Source='/it''s/TOLM.mdb'", "Data Source", "/it's/TOLM.mdb"},
        {"Jet OLEDB:Database Password=a=b", "jet oledb:database password", "a=b"},
        {"Provider=X;", "Data Source", ""},
        {"", "Data Source", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionString::parse(c.text).get(c.key), c.value) << c.text;
    }
    EXPECT_TRUE(ConnectionString::parse("provider=x;").has("PROVIDER"));
    EXPECT_FALSE(ConnectionString::parse("provider=x;").has("Data Source"));
}

TEST(ConnectionOpen, MissingFileIsRefusedNamedAndNotCreated)
{
    TempDatabase db = smallDatabase();
    const std::string missing = db.folder() + "/nothing/TOLM.mdb";
    const std::string missingHere = db.folder() + "/OTHER.mdb";
    for (const std::string& path : {missing, missingHere}) {
        try {
            Connection c("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=secret;");
            FAIL() << "opened " << path;
        } catch (const DbError& e) {
            // Between 「」, so that a stray blank in the path shows.
            EXPECT_NE(e.description().find("「" + path + "」"), std::string::npos) << e.description();
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_THROW(Connection("Provider=Microsoft.Jet.OLEDB.4.0;"), DbError);
}

TEST(ConnectionOpen, FileThatIsNotADatabaseIsRefusedAtOpen)
{
    TempDatabase db = smallDatabase();
    const std::string path = db.folder() + "/junk.mdb";
    std::ofstream(path) << "this is not a database file, not at all, really not a database";
    try {
        Connection c("Data Source=" + path + ";Jet OLEDB:Database Password=secret");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_NE(e.description().find("not a database"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(path), std::string::npos);
        EXPECT_EQ(e.description().find("secret"), std::string::npos);
    }
}

TEST(ConnectionErrors, CarrySqliteMessageAndStatementNeverThePassword)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    const char* bad[] = {"select * from NOPE", "selec 1", "insert into T (ID) values ('A1')",
                         "select 1; select 2"};
    for (const char* sql : bad) {
        try {
            c.query(sql);
            FAIL() << sql;
        } catch (const DbError& e) {
            EXPECT_FALSE(e.description().empty());
            EXPECT_EQ(e.statement(), sql);
            EXPECT_NE(e.code(), 0);
            EXPECT_EQ(e.description().find(TempDatabase::password()), std::string::npos);
            EXPECT_EQ(std::string(e.what()).find(TempDatabase::password()), std::string::npos);
        }
    }
    try {
        c.query("select * from NOPE");
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "no such table: NOPE");
    }
    // The key is NOCASE: 'a1' collides with 'A1'.
    EXPECT_THROW(c.execute("insert into T (ID) values ('a1')"), DbError);
}

TEST(ConnectionParams, SingleQuoteRoundTripsAndWholeNumbersBindAsIntegers)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    const std::string tricky = "O'Brien's \"shop\" '); drop table T; --";
    EXPECT_EQ(c.execute("insert into T (ID, NAME, QTY) values (?, ?, ?)", {"C3", tricky, 7}), 1);
    Recordset rs = c.query("select NAME, QTY from T where ID = ?", {"c3"});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("NAME"), tricky);
    EXPECT_EQ(rs.field("QTY"), Value(7));

    // The same text as a literal with its quotes doubled.
    Recordset lit = c.query("select ID from T where NAME = " + quoteLiteral(tricky));
    ASSERT_EQ(lit.recordCount(), 1);
    EXPECT_EQ(quoteLiteral("it's"), "'it''s'");

    // 12.0 into a TEXT column reads back as "12", 12.5 as "12.5".
    c.execute("update T set NAME = ? where ID = 'A1'", {12.0});
    EXPECT_EQ(c.query("select NAME from T where ID = 'A1'").text("NAME"), "12");
    c.execute("update T set NAME = ? where ID = 'A1'", {12.5});
    EXPECT_EQ(c.query("select NAME from T where ID = 'A1'").text("NAME"), "12.5");
    c.execute("update T set NAME = ? where ID = 'A1'", {Value::null()});
    EXPECT_TRUE(c.query("select NAME from T where ID = 'A1'").field("NAME").isNull());

    EXPECT_THROW(c.query("select * from T where ID = ?"), DbError);          // too few
    EXPECT_THROW(c.query("select * from T where ID = ?", {"a", "b"}), DbError);  // too many
}

TEST(ConnectionTypes, ColumnTypesMapToValueKinds)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    Recordset rs = c.query("select QTY, AMT, NAME, ID, x'414243' as B, 2.0 as R from T order by ID");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field("QTY").kind(), Value::Kind::Number);
    EXPECT_EQ(rs.field("AMT").kind(), Value::Kind::Number);
    EXPECT_EQ(rs.field("NAME").kind(), Value::Kind::Text);
    EXPECT_EQ(rs.field("B"), Value("ABC"));
    EXPECT_EQ(rs.text("QTY"), "1");
    EXPECT_EQ(rs.text("AMT"), "1.5");
    EXPECT_EQ(rs.text("R"), "2");
    rs.moveNext();
    EXPECT_TRUE(rs.field("NAME").isNull());
    EXPECT_EQ(rs.text("NAME"), "");
    EXPECT_EQ(rs.number("AMT"), 0);
}

TEST(ConnectionTypes, AQueryKeepsTheFieldsNamedInTheirOrder)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    Recordset rs = c.query("select * from T where QTY >= ? order by ID", {1}, {"amt", "[ID]"});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.fieldNames(), (std::vector<std::string>{"AMT", "ID"}));
    EXPECT_EQ(rs.field("AMT"), Value(1.5));
    EXPECT_EQ(rs.text("ID"), "A1");
    EXPECT_THROW(rs.field("NAME"), DbError);
    rs.moveNext();
    EXPECT_TRUE(rs.field(0).isNull());
    // No fields: the rows are counted.
    EXPECT_EQ(c.query("select * from T", {}, std::vector<std::string>{}).recordCount(), 2);
    try {
        c.query("select * from T", {}, {"ID", "PRICE"});
        FAIL() << "an unknown field was accepted";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("PRICE"), std::string::npos) << e.what();
    }
}

TEST(ConnectionTypes, TextThatIsNotUtf8IsReadWithEachStrayByteReplaced)
{
    // Big5 印刷 (A6 4C A8 EA) as an older program stored it, as text and as
    // a blob; every read path of the layer hands out the same sound text.
    TempDatabase db = smallDatabase();
    db.exec("insert into T (ID, NAME) values ('B5', cast(x'A64CA8EA' as text))");
    const std::string sound = "\xEF\xBF\xBDL\xEF\xBF\xBD\xEF\xBF\xBD";
    Connection c(db.connectionString());
    EXPECT_EQ(c.query("select NAME from T where ID = 'B5'").text("NAME"), sound);
    EXPECT_EQ(c.query("select x'A64CA8EA' as B").text("B"), sound);
    EXPECT_EQ(c.query("select * from T where ID = ?", {"B5"}, {"NAME"}).text("NAME"), sound);
    EXPECT_EQ(c.prepare("select NAME from T where ID = ?").query({"B5"}).text("NAME"), sound);
    // The stored bytes are left as they are: the program writes none of them.
    EXPECT_EQ(c.query("select hex(NAME) as H from T where ID = 'B5'").text("H"), "A64CA8EA");
}

TEST(ConnectionTypes, ATextNotUtf8KeepsItsStoredBytesForWhatComparesOrBindsIt)
{
    // Big5 A4 FD and A5 FD both read as two U+FFFD: shown alike, stored apart.
    TempDatabase db = smallDatabase();
    db.exec("insert into T (ID, NAME) values (cast(x'A4FD' as text), 'four'), (cast(x'A5FD' as text), 'five'),"
            "('w1131208', 'lower')");
    Connection c(db.connectionString());
    const Recordset rs = c.query("select ID from T where NAME in ('four', 'five') order by NAME desc");
    const Value& four = rs.at(0, 0);
    const Value& five = rs.at(1, 0);
    EXPECT_EQ(four.text(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(four.text(), five.text());
    EXPECT_TRUE(four.keepsOtherBytes());
    EXPECT_EQ(four.storedText(), "\xA4\xFD");
    EXPECT_FALSE(four == five);
    EXPECT_NE(keyOf(four), keyOf(five));
    // Bound back, each finds its own row, also through a prepared statement.
    EXPECT_EQ(c.query("select NAME from T where ID = ?", {four}).text("NAME"), "four");
    EXPECT_EQ(c.prepare("select NAME from T where ID = ?").query({five}).text("NAME"), "five");
    // As a literal with its quotes doubled too (the group terms of the own-records limit).
    EXPECT_EQ(c.query("select NAME from T where ID = " + quoteLiteral(five.storedText())).text("NAME"), "five");
    // Blanks trimmed keep the bytes.
    EXPECT_EQ(Value::stored(" \xA4\xFD ").trimmedBlanks().storedText(), "\xA4\xFD");

    // Keys as the database compares them: ASCII case folded, other bytes and
    // trailing blanks as they are; numbers by their plain text.
    EXPECT_EQ(keyOf(Value("W1131208")), keyOf(c.query("select ID from T where NAME = 'lower'").field("ID")));
    EXPECT_NE(keyOf(Value("W07")), keyOf(Value("W07 ")));
    EXPECT_EQ(keyOf(Value(12)), keyOf(Value("12")));
    EXPECT_EQ(keyOf(Value()), "");
    // A key of several fields tells every value apart: null, '', ' ', a
    // number and its text, and where one field ends.
    const auto keyOfFields = [](std::initializer_list<Value> fields) {
        std::string key;
        for (const Value& v : fields) appendKeyPart(key, v);
        return key;
    };
    const std::vector<std::string> keys = {
        keyOfFields({"C1", Value()}), keyOfFields({"C1", ""}),   keyOfFields({"C1", " "}),
        keyOfFields({"C1", 12}),      keyOfFields({"C1", "12"}), keyOfFields({"C", "1"}),
        keyOfFields({"C1"}),          keyOfFields({"C1", Value::stored("\xA4\xFD")}),
        keyOfFields({"C1", Value::stored("\xA5\xFD")}),
    };
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
    EXPECT_EQ(keyOfFields({"C1", Value()}), keyOfFields({Value::stored(std::string("C1")), Value()}));
    EXPECT_EQ(Value("P1"), Value::stored(std::string("P1")));
    EXPECT_FALSE(Value("P1").keepsOtherBytes());
}

TEST(ConnectionStatement, PreparedOnceRunManyTimes)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    Statement insert = c.prepare("insert into T (ID, QTY) values (?, ?)");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(insert.execute({"N" + std::to_string(i), i}), 1);
    EXPECT_THROW(insert.execute({"N1", 1}), DbError);  // duplicate key
    EXPECT_EQ(insert.execute({"N9", 9}), 1);           // usable after an error
    Statement sum = c.prepare("select sum(QTY) as S from T where ID like ?");
    EXPECT_EQ(sum.query({"N%"}).number("S"), 0 + 1 + 2 + 3 + 4 + 9);
    EXPECT_EQ(sum.query({"A%"}).number("S"), 1);
    Statement moved = std::move(insert);
    EXPECT_THROW(insert.execute({"X", 1}), DbError);  // NOLINT: moved-from use is refused
    EXPECT_EQ(moved.execute({"X", 1}), 1);
}

TEST(ConnectionTransaction, RollbackLeavesTableAsItWas)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    {
        Transaction t(c);
        EXPECT_TRUE(c.inTransaction());
        c.execute("delete from T");
        c.execute("insert into T (ID) values ('Z')");
        EXPECT_EQ(countRows(c, "T"), 1);
        t.rollback();
    }
    EXPECT_EQ(countRows(c, "T"), 2);
    {
        Transaction t(c);
        c.execute("delete from T");
        // Leaving the scope without commit (an error thrown) rolls back.
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(countRows(c, "T"), 2);
    {
        Transaction t(c);
        c.execute("delete from T where ID = 'A1'");
        t.commit();
        EXPECT_THROW(t.commit(), DbError);
    }
    Connection other(db.connectionString());
    EXPECT_EQ(countRows(other, "T"), 1);
    // The plain calls too.
    c.beginTrans();
    c.execute("delete from T");
    c.rollbackTrans();
    EXPECT_EQ(countRows(other, "T"), 1);
}

TEST(ConnectionLifetime, ClosedConnectionRefusesAndSnapshotOutlivesIt)
{
    TempDatabase db = smallDatabase();
    Recordset rs;
    Statement stmt = [&] {
        Connection c(db.connectionString());
        rs = c.query("select * from T order by ID");
        return c.prepare("select count(*) as N from T");
    }();
    // The connection object is gone; the snapshot holds its own copies and
    // a prepared statement keeps the handle until it is finalized.
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("id"), "A1");
    EXPECT_EQ(stmt.query().number("N"), 2);

    Connection c(db.connectionString());
    c.close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.query("select 1"), DbError);
    Connection moved = Connection(db.connectionString());
    Connection target = std::move(moved);
    EXPECT_TRUE(target.isOpen());
    EXPECT_THROW(moved.execute("select 1"), DbError);  // NOLINT: moved-from use is refused
}

TEST(ConnectionTransaction, BeginTransTakesTheWriteLockAtOnce)
{
    TempDatabase db = smallDatabase();
    Connection writer(db.connectionString());
    Connection other(db.connectionString());
    sqlite3_busy_timeout(other.handle(), 0);  // fail at once instead of waiting
    Transaction t(writer);
    // No statement has run in the transaction yet, and still the other
    // connection cannot write; it can read the committed rows.
    try {
        other.execute("insert into T (ID) values ('X')");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), SQLITE_BUSY);
        EXPECT_EQ(e.description(), "database is locked");
    }
    EXPECT_EQ(countRows(other, "T"), 2);
    t.commit();
    EXPECT_EQ(other.execute("insert into T (ID) values ('X')"), 1);
}

// Work stopped in the middle (a logout): the statement under way ends at its
// next report of progress, statements started meanwhile fail at once, both
// as interrupted; the transaction the work began is rolled back; the
// database serves again once the work resumes.
TEST(ConnectionStoppedWork, InterruptsStatementsAndStillRollsBack)
{
    TempDatabase db = smallDatabase();
    Connection c(db.connectionString());
    const auto expectInterrupted = [](const auto& run) {
        try {
            run();
            ADD_FAILURE() << "not interrupted";
        } catch (const DbError& error) {
            EXPECT_EQ(error.code(), SQLITE_INTERRUPT);
        }
    };
    // A statement of millions of steps, stopped from its progress reports.
    static bool stopAsked = false;
    setWorkProgressHook([] {
        if (!stopAsked) return;
        stopWork();
    });
    Transaction t(c);
    c.execute("delete from T where ID = 'A1'");
    stopAsked = true;
    expectInterrupted([&] {
        c.query("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000000) "
                "select count(*) from n");
    });
    setWorkProgressHook(nullptr);
    stopAsked = false;
    EXPECT_TRUE(workStopped());
    expectInterrupted([&] { c.execute("insert into T (ID) values ('Z')"); });
    expectInterrupted([&] { c.query("select * from T"); });
    Statement prepared = c.prepare("select * from T where ID = ?");
    expectInterrupted([&] { prepared.query({std::string("b2")}); });
    EXPECT_THROW(throwIfWorkStopped(), WorkStopped);
    t.rollback();
    EXPECT_FALSE(c.inTransaction());

    resumeWork();
    EXPECT_NO_THROW(throwIfWorkStopped());
    EXPECT_EQ(countRows(c, "T"), 2);
    Connection other(db.connectionString());
    EXPECT_EQ(other.execute("delete from T where ID = 'A1'"), 1);
}
