#pragma once
// One query run for a list of parameter sets ahead of their use: a few
// threads, each with its own connection and the statement prepared once on
// it, read the results in order while the caller works on those already
// read, and next() hands them out in the order of the list. At most
// `window` results wait unread at any time.
//
//   ReadAhead vendors(connectionString, "select * from [Kelvora1] where PO = ?", {{"A1"}, {"A2"}});
//   Recordset a1 = vendors.next();   // the rows of A1
//   Recordset a2 = vendors.next();
//
// A failure (the connection, the statement, a read) is thrown by the next()
// that would have handed out that result, as DbError; the other threads
// stop. While next() waits for a result it reports work progress and ends
// with WorkStopped once the work is stopped (work_progress.h). The
// destructor stops the threads and waits for the reads they are running.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvora::db {

class ReadAhead {
public:
    ReadAhead(std::string connectionString, std::string jetSql, std::vector<Params> params, int threads = 2,
              std::size_t window = 512);
    // The same, each result keeping only the fields named (as
    // Connection::query does); empty: every field.
    ReadAhead(std::string connectionString, std::string jetSql, std::vector<Params> params,
              std::vector<std::string> fields, int threads = 2, std::size_t window = 512);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // The rows for the next parameter set of the list; throws DbError when
    // its read failed, std::logic_error past the end of the list.
    Recordset next();
    std::size_t size() const;

private:
    // Stops the threads and waits for them.
    void stop();

    struct State;
    std::unique_ptr<State> state_;
    std::vector<std::thread> threads_;
};

}  // namespace kelvora::db
