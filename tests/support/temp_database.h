#pragma once
// A throw-away database for tests.
//
//   kelvora::test::TempDatabase db;               // the suite's tables and views
//   db.exec("insert into PWORK (PO) values ('A1')");
//   kelvora::db::Connection c(db.connectionString());
//
// The constructor makes a new temporary folder holding an SQLite file named
// TOLM.mdb, and runs data/schema.sql then data/views.sql on it (each one
// when it exists). TempDatabase::withSchema() runs a script of its own
// instead, for tests that need only a table or two. The folder and
// everything in it are removed when the object is destroyed.
//
// exec() runs plain SQLite SQL (no Jet translation), several statements at
// once allowed, on a connection of its own that it closes again, so it
// never holds a lock. Errors throw std::runtime_error with SQLite's message.
#include <string>
#include <string_view>

namespace kelvora::test {

class TempDatabase {
public:
    TempDatabase();
    static TempDatabase withSchema(std::string_view sqliteScript);

    TempDatabase(TempDatabase&& other) noexcept;
    TempDatabase& operator=(TempDatabase&&) = delete;
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;
    ~TempDatabase();

    void exec(std::string_view sqliteSql) const;

    // The database file (<folder>/TOLM.mdb) and its folder.
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Jet OLEDB:Database Password=secret"
    std::string connectionString() const;
    // The password connectionString() carries, for tests that check it never leaks.
    static constexpr const char* password() { return "secret"; }

private:
    struct Empty {};
    explicit TempDatabase(Empty);
    std::string folder_;
    std::string path_;
};

}  // namespace kelvora::test
