#pragma once
// Long database work tells the program that it is still busy, so a progress
// window can show and refresh while one statement runs for seconds: every
// connection calls the installed function every few thousand steps of
// SQLite's engine, and the reads and executions call it as their rows go
// by. Only the thread that installed it hears it (the read-ahead threads
// run their statements unheard). The function must not use the database.
//
// The same reports are where work under way stops when the program has to
// end in the middle of it (a logout): from stopWork() until resumeWork()
// the statement in progress on any connection and thread is interrupted
// at its next report, and every statement started meanwhile fails at once,
// both with SQLITE_INTERRUPT; a rollback still runs, so a transaction the
// work had begun is undone. Steps of the work that use no database stop at
// their next throwIfWorkStopped().
#include <stdexcept>

namespace kelvora::db {

using WorkProgressHook = void (*)();

// Installs `hook` for the calling thread; nullptr removes it.
void setWorkProgressHook(WorkProgressHook hook);

// Calls the installed hook when it belongs to this thread.
void reportWorkProgress();

void stopWork();
void resumeWork();
bool workStopped();

// What throwIfWorkStopped() throws: the work was stopped, nothing failed.
class WorkStopped : public std::runtime_error {
public:
    WorkStopped() : std::runtime_error("the work was stopped") {}
};

void throwIfWorkStopped();

}  // namespace kelvora::db
