#pragma once
// Translates the Jet SQL forms SQLite lacks. A tokenizer keeps string
// literals, bracketed names and "?" parameters as they are.
//   select top N ...            -> select ... limit N
//   a & b                       -> (coalesce(a,'') || coalesce(b,''))
//   x between a and b           -> (x between a and b or x between b and a)
//   left/right/mid/val/trim/len/ltrim/rtrim/ucase/lcase/iif/isnull/nz/...
//     are registered as SQLite functions with Jet's meaning (registerJetFunctions).
#include <string>
#include <string_view>

struct sqlite3;

namespace kelvora::db {

std::string translateJetSql(std::string_view jetSql);
void registerJetFunctions(sqlite3* db);

}  // namespace kelvora::db
