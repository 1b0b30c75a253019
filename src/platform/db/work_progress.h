#pragma once
// Long database work tells the program that it is still busy, so a progress
// window can show and refresh while one statement runs for seconds: every
// connection calls the installed function every few thousand steps of
// SQLite's engine, and the reads and executions call it as their rows go
// by. Only the thread that installed it hears it (the read-ahead threads
// run their statements unheard). The function must not use the database.
namespace kelvora::db {

using WorkProgressHook = void (*)();

// Installs `hook` for the calling thread; nullptr removes it.
void setWorkProgressHook(WorkProgressHook hook);

// Calls the installed hook when it belongs to this thread.
void reportWorkProgress();

}  // namespace kelvora::db
