/*
 * Makes a throw-away SQLite database in a fresh temporary folder for tests. Every constructor goes
 * through the Empty one, which creates the folder and then the file by opening it with the create
 * flag. Each later exec opens the file again read-write only, runs its script and closes it. A
 * move empties the source's strings, so only the object that owns the folder removes it.
 */
#include "support/temp_database.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace kelvora::test {
namespace {

std::string makeTempFolder()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern string itself becomes the
    // folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-db-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

void runScript(const std::string& path, std::string_view sql, int flags)
{
    sqlite3* db = nullptr;
    // A handle can come back even when opening fails, so it is closed after either branch, and its
    // message is used when there is one.
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    std::string error;
    if (rc == SQLITE_OK) {
        // Waits up to 5000 ms on another connection's lock before failing.
        sqlite3_busy_timeout(db, 5000);
        const std::string text(sql);
        char* message = nullptr;
        rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
    } else {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    sqlite3_close_v2(db);
    // Only the first 400 characters of the script go into the message.
    if (!error.empty()) throw std::runtime_error("TempDatabase: " + error + "\nin: " + std::string(sql.substr(0, 400)));
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TempDatabase::TempDatabase(Empty) : folder_(makeTempFolder()), path_(folder_ + "/TOLM.mdb")
{
    // An empty script with the create flag only brings the file into being.
    runScript(path_, "", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

TempDatabase::TempDatabase() : TempDatabase(Empty{})
{
    // A throw here still runs the destructor: the delegated constructor has finished.
    for (const char* name : {"schema.sql", "views.sql"}) {
        const std::filesystem::path file = std::filesystem::path(KELVORA_DATA_DIR) / name;
        // A script file that does not exist is skipped, not an error.
        if (std::filesystem::exists(file)) exec(readFile(file));
    }
}

TempDatabase TempDatabase::withSchema(std::string_view sqliteScript)
{
    TempDatabase db{Empty{}};
    db.exec(sqliteScript);
    return db;
}

TempDatabase::TempDatabase(TempDatabase&& other) noexcept
    : folder_(std::move(other.folder_)), path_(std::move(other.path_))
{
    // Cleared so that the moved-from destructor returns early.
    other.folder_.clear();
    other.path_.clear();
}

TempDatabase::~TempDatabase()
{
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void TempDatabase::exec(std::string_view sqliteSql) const
{
    runScript(path_, sqliteSql, SQLITE_OPEN_READWRITE);
}

std::string TempDatabase::connectionString() const
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_
        + ";Jet OLEDB:Database Password=" + password();
}

}  // namespace kelvora::test
