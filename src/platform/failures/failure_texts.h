#pragma once
// What a user reads when something fails: one sentence in the program's
// language that says what happened and what to do, then, on a line of its
// own, the technical detail (the database's own text, a path). Every window
// takes its failure texts from here; only the titles are the window's own.
//
// Database failures are told by their cause, from SQLite's result code:
// another workstation holding the database, a file that is no database or
// is damaged, a missing table or column (named), a read-only database, a
// full disk, a read or write failure, a file that cannot be opened.
#include <QString>

#include <exception>
#include <string>

namespace kelvora::db { class DbError; }
namespace kelvora::sheet { class SheetError; }

namespace kelvora::failures {

enum class DbCause { Busy, NotADatabase, MissingTable, MissingColumn, ReadOnly, DiskFull, InputOutput, CannotOpen,
                     Program, Other };

// The cause of a database error, from its result code (and, for a missing
// table or column, SQLite's text).
DbCause causeOf(const db::DbError& error);
// True for a cause that lies with the database as a whole, not with the row
// being read or written when it struck: busy or locked, damaged, a missing
// table or column, read-only, full, a read or write failure, not openable.
bool isDatabaseWide(DbCause cause);

QString failureText(const db::DbError& error);
QString failureText(const sheet::SheetError& error);
// Database and workbook errors as above; a failure at one row of the data
// as row_failure.h tells it; a text the program wrote for the user (one in
// Chinese) as it is; anything else as an unexpected error with
// its text as the detail.
QString failureText(const std::exception& error);
// The text of the exception being handled; call inside a catch block.
QString currentFailureText();

// The sentence and its detail line: "<sentence>\n<detail>", or the
// sentence alone when there is no detail.
QString withDetail(const QString& sentence, const QString& detail);

}  // namespace kelvora::failures
