#pragma once
// The generator's own thin hold on SQLite: a database file and prepared
// inserts. Every failure throws std::runtime_error with SQLite's message.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvora::sample {

// A value to bind: null, whole number, real number or text.
using Cell = std::variant<std::monostate, long long, double, std::string>;

inline Cell nullCell() { return std::monostate{}; }

class SqliteFile;

class PreparedInsert {
public:
    PreparedInsert(PreparedInsert&&) noexcept = default;
    PreparedInsert& operator=(PreparedInsert&&) noexcept = default;
    ~PreparedInsert() = default;

    // Binds the values in order (by copy) and runs the statement once.
    void run(const std::vector<Cell>& values);

private:
    friend class SqliteFile;
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    PreparedInsert(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

class SqliteFile {
public:
    // Creates a new database file at path (it must not exist).
    explicit SqliteFile(const std::string& path);
    SqliteFile(SqliteFile&&) noexcept = default;
    SqliteFile& operator=(SqliteFile&&) noexcept = default;
    ~SqliteFile() = default;

    // Runs one or more statements without parameters.
    void exec(const std::string& sql);
    PreparedInsert prepare(const std::string& sql);
    // Closes the file; errors of the close throw.
    void close();

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
};

} // namespace kelvora::sample
