/*
 * Wraps one SQLite connection and its prepared statements. SqliteFile owns the handle through a
 * deleter that calls sqlite3_close_v2. prepare hands each PreparedInsert the raw handle, which run
 * reads for its error messages, so inserts need the file still open. Failures throw with SQLite's
 * own message.
 */
#include "sqlite_file.h"

#include <sqlite3.h>
#include <stdexcept>

namespace kelvora::sample {
namespace {

// db is null only when no handle could be allocated.
[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

void PreparedInsert::Finalize::operator()(sqlite3_stmt* stmt) const
{
    sqlite3_finalize(stmt);
}

void SqliteFile::Close::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

void PreparedInsert::run(const std::vector<Cell>& values)
{
    sqlite3_stmt* stmt = stmt_.get();
    if (!stmt)
        throw std::logic_error("insert used after a move");
    // Reset and cleared bindings make each run independent. Parameters beyond values.size() bind
    // as null; for example, two cells on a three-parameter insert leave the third null.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    int index = 1;
    for (const Cell& value : values) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<long long>(value))
            rc = sqlite3_bind_int64(stmt, index, std::get<long long>(value));
        else if (std::holds_alternative<double>(value))
            rc = sqlite3_bind_double(stmt, index, std::get<double>(value));
        else if (std::holds_alternative<std::string>(value)) {
            const std::string& text = std::get<std::string>(value);
            // SQLITE_TRANSIENT makes SQLite copy the text. The explicit length keeps embedded zero
            // bytes.
            rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else
            rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK)
            fail(db_, std::string("binding value ") + std::to_string(index) + " of " + sqlite3_sql(stmt));
        ++index;
    }
    // Any result other than SQLITE_DONE throws, including SQLITE_ROW from a statement that returns
    // rows.
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(db_, std::string("running ") + sqlite3_sql(stmt));
}

SqliteFile::SqliteFile(const std::string& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is stored before the check, so a handle returned with an error is closed when the
    // constructor throws.
    db_.reset(db);
    if (rc != SQLITE_OK)
        fail(db, "opening " + path);
}

void SqliteFile::exec(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_.get());
        // The message SQLite allocated is freed before the copy is thrown.
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

PreparedInsert SqliteFile::prepare(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(db_.get(), "preparing " + sql);
    return PreparedInsert(db_.get(), stmt);
}

void SqliteFile::close()
{
    // Releasing first stops the deleter from closing again. On failure, the message is copied
    // before sqlite3_close_v2 frees the handle.
    sqlite3* db = db_.release();
    if (db && sqlite3_close(db) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error("closing the database: " + message);
    }
}

} // namespace kelvora::sample
