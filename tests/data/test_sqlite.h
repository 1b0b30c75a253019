/*
 * Wraps one SQLite connection for tests: TestDb opens a file, runs whole scripts with exec, and
 * reads results through rows, on which text, number and real build to fetch the first value of the
 * first row. Every SQLite failure becomes a std::runtime_error carrying SQLite's message and the
 * SQL. createSchemaDatabase builds a new database from the schema.sql and views.sql scripts in the
 * KELVORA_DATA_DIR folder. TempFolder gives each test process its own folder, which is removed
 * when the object goes.
 */
#pragma once
// A few lines of SQLite for the data tests: open a file, run statements,
// read one value or one column. Failures throw, so a test fails loudly.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kelvora::datatest {

using Param = std::variant<std::monostate, long long, double, std::string>;

class TestDb {
public:
    explicit TestDb(const std::string& path, bool create = false)
    {
        sqlite3* db = nullptr;
        // Without create the file must already exist. With create, a missing file is made.
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        // The handle is kept before rc is checked, because SQLite can hand one back even on
        // failure. sqlite3_errmsg reads its message, and the deleter closes it.
        db_.reset(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error("open " + path + ": " + sqlite3_errmsg(db));
    }

    void exec(const std::string& sql)
    {
        char* message = nullptr;
        // sqlite3_exec runs every statement of a script separated by semicolons, and this is how
        // whole schema files are loaded.
        if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text + " in: " + sql);
        }
    }

    // Every row of the statement, each value as text ("" for null) — or
    // "<null>" when nullMarker is set.
    std::vector<std::vector<std::string>> rows(const std::string& sql, const std::vector<Param>& params = {},
                                               bool nullMarker = false)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_.get())) + " in: " + sql);
        // Finalizing through the smart pointer releases the statement on every throw below.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers its parameters from 1, so params[0] binds to the first ?.
            const int index = static_cast<int>(i + 1);
            const Param& p = params[i];
            // SQLITE_TRANSIENT makes SQLite copy the bound text, so the caller's string need not
            // outlive the statement.
            if (auto v = std::get_if<long long>(&p))
                sqlite3_bind_int64(raw, index, *v);
            else if (auto d = std::get_if<double>(&p))
                sqlite3_bind_double(raw, index, *d);
            else if (auto s = std::get_if<std::string>(&p))
                sqlite3_bind_text(raw, index, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(raw, index);
        }
        std::vector<std::vector<std::string>> result;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            std::vector<std::string> row;
            // Non-null values come through SQLite's own text conversion, so a real 10 reads
            // "10.0".
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                if (sqlite3_column_type(raw, c) == SQLITE_NULL)
                    row.push_back(nullMarker ? "<null>" : "");
                else
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
            }
            result.push_back(std::move(row));
        }
        // Any end other than SQLITE_DONE throws rather than returning the rows read so far, for
        // example a constraint failure in an insert.
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_.get())) + " in: " + sql);
        return result;
    }

    std::string text(const std::string& sql, const std::vector<Param>& params = {})
    {
        // Nulls come back as "<null>", so number and real throw on a null value instead of reading
        // an empty string.
        const auto r = rows(sql, params, true);
        if (r.empty() || r[0].empty())
            throw std::runtime_error("no value from: " + sql);
        return r[0][0];
    }

    long long number(const std::string& sql, const std::vector<Param>& params = {})
    {
        return std::stoll(text(sql, params));
    }

    double real(const std::string& sql, const std::vector<Param>& params = {})
    {
        return std::stod(text(sql, params));
    }

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_{nullptr, sqlite3_close_v2};
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh database file with the suite's schema and views from data/.
inline void createSchemaDatabase(const std::string& path)
{
    TestDb db(path, true);
    db.exec(readFile(std::filesystem::path(KELVORA_DATA_DIR) / "schema.sql"));
    db.exec(readFile(std::filesystem::path(KELVORA_DATA_DIR) / "views.sql"));
}

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path()
                / (name + "-" + std::to_string(static_cast<long long>(::getpid()))))
    {
        // Leftovers of an earlier run with the same name and process id are cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the removal fails.
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace kelvora::datatest
