#pragma once
// The LIKE of every connection, over the bytes a text was stored with.
//
// SQLite's own LIKE reads both sides as UTF-8 and turns each byte that
// begins no character into U+FFFD, so two Big5 names that differ in such a
// byte match each other. This LIKE takes the place of SQLite's (like() with
// two arguments, and with three for ESCAPE):
//   - where the pattern and the value are both UTF-8, it matches as SQLite's
//     does: by character, ASCII letters without case, "%" any run of
//     characters, "_" one character, NULL on either side giving NULL;
//   - where either holds bytes that are not UTF-8, it matches byte by byte
//     with the same wildcards ("_" one byte) and the same folding of ASCII
//     letters, so a value matches only a pattern its own stored bytes hold.
// The statements keep their "like" as written; only the match differs.
// (A LIKE of the program's own is never turned into an index range, which
// no pattern of the program, each beginning with "%", could use anyway.)
struct sqlite3;

namespace kelvora::db {

// Registers the match on `db`; throws DbError when SQLite refuses it.
void registerStoredLike(sqlite3* db);

}  // namespace kelvora::db
