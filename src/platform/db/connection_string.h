#pragma once
// "key=value;" connection strings: keys without case, empty segments and a
// trailing ";" allowed, values optionally quoted, unknown keys kept but unused.
#include <map>
#include <string>
#include <string_view>

namespace kelvora::db {

class ConnectionString {
public:
    static ConnectionString parse(std::string_view text);
    // A value as it is written after "key=" so that parse() gives it back
    // whole: unchanged when it can stand bare, else in double quotes with
    // every inner double quote doubled. It needs quotes when it holds ";",
    // begins with a quote, or begins or ends with a blank (space, tab, CR,
    // LF); "=" and any other character can stand bare.
    static std::string quoteValue(std::string_view value);

    // The value of a key (case-insensitive), empty when absent.
    std::string get(std::string_view key) const;
    bool has(std::string_view key) const;
    // "Data Source": the database file.
    std::string dataSource() const { return get("Data Source"); }

private:
    std::map<std::string, std::string> values_;  // keys lower-cased
};

}  // namespace kelvora::db
