#pragma once
// The one error type of the database layer.
#include <stdexcept>
#include <string>

namespace kelvora::db {

class DbError : public std::runtime_error {
public:
    // description: SQLite's message (never the connection string's password);
    // code: SQLite's result code (0 for errors of the layer itself);
    // statement: the statement text, when there is one.
    DbError(std::string description, int code = 0, std::string statement = {})
        : std::runtime_error(description), description_(std::move(description)),
          code_(code), statement_(std::move(statement)) {}

    const std::string& description() const { return description_; }
    int code() const { return code_; }
    const std::string& statement() const { return statement_; }

private:
    std::string description_;
    int code_;
    std::string statement_;
};

}  // namespace kelvora::db
