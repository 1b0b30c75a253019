#pragma once
// The ADO-like connection over SQLite. SQL text is Jet SQL: it is translated
// (see jet_dialect.h) before SQLite prepares it. Values enter as bound
// parameters ("?" placeholders), bound by copy.
#include "platform/db/recordset.h"
#include "platform/db/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvora::db {

using Params = std::vector<Value>;

// A prepared statement, executed many times with new parameters (refills).
// It keeps SQLite's handle alive until it is destroyed, even when its
// Connection closes first. A moved-from statement throws DbError on use.
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();
    // Binds the parameters and runs it to completion; returns rows changed.
    int execute(const Params& params = {});
    // Binds and reads all rows into a snapshot.
    Recordset query(const Params& params = {});
    // The same, keeping only the fields named (as Connection::query does).
    Recordset query(const Params& params, const std::vector<std::string>& fields);

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string text);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string text_;
};

class Connection {
public:
    Connection();
    // Opens at once (see open()).
    explicit Connection(std::string_view connectionString);
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    // Opens the "Data Source" file read-write. A missing file is an error
    // naming the file; it is never created. Busy timeout of a few seconds.
    void open(std::string_view connectionString);
    bool isOpen() const;
    void close();

    // A statement without records; returns the number of rows changed.
    int execute(std::string_view jetSql, const Params& params = {});
    // A statement with records: a static, read-only snapshot.
    Recordset query(std::string_view jetSql, const Params& params = {});
    // The same, keeping only the fields named (found as Recordset finds
    // them, in the order given; an unknown name is an error): for a
    // statement read for its count and a few of its fields.
    Recordset query(std::string_view jetSql, const Params& params, const std::vector<std::string>& fields);
    // A statement prepared once for many executions.
    Statement prepare(std::string_view jetSql);

    // BeginTrans takes the write lock at once (BEGIN IMMEDIATE).
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    sqlite3* handle() const;

private:
    struct Closer { void operator()(sqlite3*) const; };
    std::unique_ptr<sqlite3, Closer> db_;
};

// Rolls back in its destructor unless committed. Never throws from the
// destructor.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();
    void rollback();

private:
    Connection& connection_;
    bool open_ = true;
};

// Doubles single quotes, for the few places a value is put in a literal.
std::string quoteLiteral(std::string_view text);   // returns 'it''s'

}  // namespace kelvora::db
