#pragma once
// Translates the Jet SQL forms SQLite lacks. A tokenizer keeps string
// literals, bracketed names and "?" parameters as they are (each "?" is
// numbered "?1", "?2"... so an expression written twice binds the same value).
//   select top N ...            -> select ... limit N   (at the end of that select)
//   a & b & c                   -> jet_concat(a, b, c)  (null counts as empty text;
//                                  all nulls give null; numbers as Jet writes them)
//   x between a and b           -> (x between a and b or x between b and a)
//   left(/right(/isnull(        -> jet_left(/jet_right(/jet_isnull( (SQLite keywords)
//   left/right/mid/val/trim/len/ltrim/rtrim/ucase/lcase/isnull/nz/cstr/cdbl/
//   clng/cint/int/fix/format are registered as SQLite functions with Jet's
//   meaning (registerJetFunctions); iif, instr, <> are SQLite's own, like
//   matches stored bytes (stored_like.h).
// The limits of the translation are described in jet_dialect.cpp.
#include <string>
#include <string_view>

struct sqlite3;

namespace kelvora::db {

std::string translateJetSql(std::string_view jetSql);
void registerJetFunctions(sqlite3* db);

}  // namespace kelvora::db
