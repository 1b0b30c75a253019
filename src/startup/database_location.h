#pragma once
// Where the database and the temporary file are, and the connection string.
#include <iosfwd>
#include <string>

namespace kelvora::startup {

struct SharedValues;

// What LocateDatabase looks at, gathered by the caller (tests give their own).
struct LocationInputs {
    std::string programFolder;  // P, with one trailing "/"
    std::string machineName;
    std::string userName;
    std::string home;           // $HOME, empty when unset
    std::string cacheHome;      // $XDG_CACHE_HOME, empty when unset
};

// P with exactly one trailing "/".
std::string withTrailingSlash(std::string folder);

// Sets WorkstationId (machine + "\" + user), TempFolder, SiteCode and
// DatabaseFolder. TempFolder is the user's cache folder ($XDG_CACHE_HOME, else
// HOME + "/.cache/"; created when missing, failures ignored) whenever HOME is
// set, else P. DatabaseFolder is the folder between "DBQ=" and the first
// "TOLM.MDB" after it in P + "TOLM.DSN" (searched on an upper-cased copy,
// cut from the original text so its case stays; a leading byte-order mark
// is dropped) when the file's first character is not "'", the site code is
// "C" and the folder is not empty; P in every other case, also when the file
// is missing, unreadable, larger than 1 MiB or empty or no "TOLM.MDB"
// follows "DBQ=". The site code and the folder are taken without the blanks
// and tabs around them. Shows no message: a file too large to read is told
// as one line on `errors` (nullptr: standard error), for the installer.
void LocateDatabase(const LocationInputs& inputs, SharedValues& values, std::ostream* errors = nullptr);

// Creates TempFolder + "TOLM.TXT" empty, replacing an existing file. On
// failure shows the error with the title "建立暫存檔錯誤" and returns false.
bool CreateTempFile(const SharedValues& values);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + databaseFolder +
// "TOLM.mdb;Jet OLEDB:Database Password=" + password, each of the two
// values quoted when it needs it (db::ConnectionString::quoteValue), so any
// folder name and any password come back whole.
std::string BuildConnectionString(const std::string& databaseFolder, const std::string& password);

}  // namespace kelvora::startup
