#include "platform/db/connection.h"

#include "platform/db/connection_string.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_dialect.h"
#include "platform/db/stored_like.h"
#include "platform/db/work_progress.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace kelvora::db {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kClosed = "資料庫連線已經關閉，無法執行這項作業。";
// Steps of SQLite's engine between two reports of work in progress, and
// rows read between two.
constexpr int kEngineStepsPerReport = 4000;
constexpr std::size_t kRowsPerReport = 64;

// Interrupts the statement once the work is stopped (work_progress.h).
int reportEngineProgress(void*)
{
    reportWorkProgress();
    return workStopped() ? 1 : 0;
}

// Every SQLite call goes through here: its message is read at once, before
// another call can replace it.
void check(sqlite3* db, int rc, const std::string& statement = {})
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DbError(std::move(message), rc, statement);
}

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

bool onlyBlanks(const char* p)
{
    for (; p && *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') return false;
    }
    return true;
}

StmtPtr prepareOne(sqlite3* db, std::string_view jetSql)
{
    const std::string sql = translateJetSql(jetSql);
    const std::string original(jetSql);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &raw, &tail), original);
    StmtPtr stmt(raw);
    if (!stmt) throw DbError("SQL 指令是空的。", SQLITE_MISUSE, original);
    if (!onlyBlanks(tail)) throw DbError("SQL 指令結束之後還有其他字元。", SQLITE_MISUSE, original);
    return stmt;
}

// A statement started while the work is stopped fails as an interrupted one.
void refuseWhenStopped(const std::string& text)
{
    if (workStopped()) throw DbError(sqlite3_errstr(SQLITE_INTERRUPT), SQLITE_INTERRUPT, text);
}

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const Params& params, const std::string& text)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<int>(params.size()) != expected) {
        throw DbError("SQL 指令需要 " + std::to_string(expected) + " 個參數，卻給了 "
                          + std::to_string(params.size()) + " 個。",
                      SQLITE_RANGE, text);
    }
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case Value::Kind::Null:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        case Value::Kind::Number: {
            // A whole number binds as an integer, so a TEXT column stores "1"
            // rather than "1.0".
            const double d = v.number();
            if (std::trunc(d) == d && std::fabs(d) < 9.0e15) {
                rc = sqlite3_bind_int64(stmt, i + 1, static_cast<sqlite3_int64>(d));
            } else {
                rc = sqlite3_bind_double(stmt, i + 1, d);
            }
            break;
        }
        case Value::Kind::Text:
            // A text read from the database goes back as it was stored.
            rc = sqlite3_bind_text64(stmt, i + 1, v.storedText().data(), v.storedText().size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        check(db, rc, text);
    }
}

int runToEnd(sqlite3* db, sqlite3_stmt* stmt, const std::string& text)
{
    reportWorkProgress();
    refuseWhenStopped(text);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    check(db, rc, text);
    return sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(db);
}

// A text or blob value as the program holds it. SQLite hands back the bytes
// it was given, and older programs of the suite wrote some texts in Big5:
// the value is shown with U+FFFD for every byte that is not UTF-8, so
// reports, pickers and workbooks show the same text and none of them stops
// at it, and keeps the bytes as stored for what compares or binds it.
Value storedText(const void* bytes, int size)
{
    return bytes ? Value::stored(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : Value(std::string());
}

// The statement's rows, with the columns given (all of them when `kept` is
// null).
Recordset readColumns(sqlite3* db, sqlite3_stmt* stmt, const std::string& text, const std::vector<int>* kept)
{
    refuseWhenStopped(text);
    const int columns = sqlite3_column_count(stmt);
    std::vector<int> all;
    if (!kept) {
        for (int c = 0; c < columns; ++c) all.push_back(c);
        kept = &all;
    }
    std::vector<std::string> names;
    names.reserve(kept->size());
    for (int c : *kept) {
        const char* name = sqlite3_column_name(stmt, c);
        names.emplace_back(name ? name : "");
    }
    std::vector<std::vector<Value>> rows;
    rows.reserve(64);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows.size() % kRowsPerReport == 0) reportWorkProgress();
        std::vector<Value>& row = rows.emplace_back();
        row.reserve(kept->size());
        for (int c : *kept) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<double>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_BLOB: {
                const void* p = sqlite3_column_blob(stmt, c);
                row.push_back(storedText(p, sqlite3_column_bytes(stmt, c)));
                break;
            }
            default: {  // SQLITE_TEXT
                const unsigned char* p = sqlite3_column_text(stmt, c);
                row.push_back(storedText(p, sqlite3_column_bytes(stmt, c)));
                break;
            }
            }
        }
    }
    check(db, rc, text);
    return Recordset(std::move(names), std::move(rows));
}

Recordset readAll(sqlite3* db, sqlite3_stmt* stmt, const std::string& text)
{
    return readColumns(db, stmt, text, nullptr);
}

// The rows with the fields named only (found by name, without case, as
// Recordset finds them, in the order given; an unknown name is an error).
Recordset readFields(sqlite3* db, sqlite3_stmt* stmt, const std::string& text, const std::vector<std::string>& fields)
{
    std::vector<std::string> all;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        all.emplace_back(name ? name : "");
    }
    const Recordset named(std::move(all), {});
    std::vector<int> kept;
    for (const std::string& field : fields) {
        const int index = named.fieldIndex(field);
        if (index < 0) throw DbError("no such column: " + field, SQLITE_ERROR, text);
        kept.push_back(index);
    }
    return readColumns(db, stmt, text, &kept);
}

// Resets a statement when leaving a call, also on an error, so it holds no
// lock between executions.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

// Runs a prepared statement again with `params` bound, through `step`
// (runToEnd or readAll); the statement is reset on leaving.
template <typename Step>
auto rerun(sqlite3* db, sqlite3_stmt* stmt, const std::string& text, const Params& params, Step step)
{
    if (!stmt) throw DbError(kClosed);
    sqlite3_reset(stmt);
    ResetOnExit guard{stmt};
    check(db, sqlite3_clear_bindings(stmt), text);
    bindAll(db, stmt, params, text);
    return step(db, stmt, text);
}

// Prepares `jetSql` on `db`, binds `params` and runs it once through `step`.
template <typename Step>
auto runOnce(sqlite3* db, std::string_view jetSql, const Params& params, Step step)
{
    if (!db) throw DbError(kClosed, 0, std::string(jetSql));
    StmtPtr stmt = prepareOne(db, jetSql);
    const std::string text(jetSql);
    bindAll(db, stmt.get(), params, text);
    return step(db, stmt.get(), text);
}

}  // namespace

// ---- Statement ------------------------------------------------------------

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, std::string text)
    : db_(db), stmt_(stmt), text_(std::move(text))
{
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), text_(std::move(other.text_))
{
    other.db_ = nullptr;
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        text_ = std::move(other.text_);
        other.db_ = nullptr;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    if (stmt_) sqlite3_finalize(stmt_);
}

int Statement::execute(const Params& params)
{
    return rerun(db_, stmt_, text_, params, runToEnd);
}

Recordset Statement::query(const Params& params)
{
    return rerun(db_, stmt_, text_, params, readAll);
}

Recordset Statement::query(const Params& params, const std::vector<std::string>& fields)
{
    return rerun(db_, stmt_, text_, params, [&fields](sqlite3* db, sqlite3_stmt* stmt, const std::string& text) {
        return readFields(db, stmt, text, fields);
    });
}

// ---- Connection -----------------------------------------------------------

void Connection::Closer::operator()(sqlite3* db) const
{
    // close_v2 defers the close until the last statement is finalized.
    sqlite3_close_v2(db);
}

Connection::Connection() = default;

Connection::Connection(std::string_view connectionString)
{
    open(connectionString);
}

Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

void Connection::open(std::string_view connectionString)
{
    close();
    const std::string path = ConnectionString::parse(connectionString).dataSource();
    // The message names the file only: the connection string holds the
    // password. The path stands between 「」, so a stray blank shows.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        throw DbError("找不到資料庫檔案：「" + path + "」", SQLITE_CANTOPEN);
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw DbError(message + " ('" + path + "')", rc);
    }
    sqlite3_extended_result_codes(db.get(), 0);
    check(db.get(), sqlite3_busy_timeout(db.get(), kBusyTimeoutMs));
    // Reading the schema now reports a file that is not a database at once.
    const int schemaRc = sqlite3_exec(db.get(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (schemaRc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db.get());
        throw DbError(message + " ('" + path + "')", schemaRc);
    }
    registerJetFunctions(db.get());
    registerStoredLike(db.get());
    sqlite3_progress_handler(db.get(), kEngineStepsPerReport, &reportEngineProgress, nullptr);
    db_ = std::move(db);
}

bool Connection::isOpen() const
{
    return db_ != nullptr;
}

void Connection::close()
{
    db_.reset();
}

int Connection::execute(std::string_view jetSql, const Params& params)
{
    return runOnce(db_.get(), jetSql, params, runToEnd);
}

Recordset Connection::query(std::string_view jetSql, const Params& params)
{
    return runOnce(db_.get(), jetSql, params, readAll);
}

Recordset Connection::query(std::string_view jetSql, const Params& params, const std::vector<std::string>& fields)
{
    return runOnce(db_.get(), jetSql, params, [&fields](sqlite3* db, sqlite3_stmt* stmt, const std::string& text) {
        return readFields(db, stmt, text, fields);
    });
}

Statement Connection::prepare(std::string_view jetSql)
{
    if (!db_) throw DbError(kClosed, 0, std::string(jetSql));
    StmtPtr stmt = prepareOne(db_.get(), jetSql);
    return Statement(db_.get(), stmt.release(), std::string(jetSql));
}

void Connection::beginTrans()
{
    execute("BEGIN IMMEDIATE");
}

void Connection::commitTrans()
{
    execute("COMMIT");
}

void Connection::rollbackTrans()
{
    // Also while the work is stopped: what it began is undone.
    if (!db_) throw DbError(kClosed, 0, "ROLLBACK");
    check(db_.get(), sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr), "ROLLBACK");
}

bool Connection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_.get()) == 0;
}

sqlite3* Connection::handle() const
{
    return db_.get();
}

// ---- Transaction ----------------------------------------------------------

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.beginTrans();
}

Transaction::~Transaction()
{
    if (!open_) return;
    try {
        if (connection_.inTransaction()) connection_.rollbackTrans();
    } catch (...) {
        // A destructor never throws; SQLite rolls back on close anyway.
    }
}

void Transaction::commit()
{
    if (!open_) throw DbError("資料庫交易已經結束。");
    connection_.commitTrans();
    open_ = false;
}

void Transaction::rollback()
{
    if (!open_) throw DbError("資料庫交易已經結束。");
    open_ = false;
    connection_.rollbackTrans();
}

std::string quoteLiteral(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

}  // namespace kelvora::db
