#include "platform/db/read_ahead.h"

#include "platform/db/db_error.h"
#include "platform/db/work_progress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace kelvora::db {

struct ReadAhead::State {
    std::string connectionString;
    std::string sql;
    std::vector<Params> params;
    std::vector<std::string> fields;
    std::size_t window;

    std::mutex mutex;
    std::condition_variable ready;  // a result was stored
    std::condition_variable room;   // a result was taken, or the run stops
    // Result i waits in slot i % window until it is taken.
    std::vector<std::optional<Recordset>> results;
    // The first failure, and the result it stands for: every result before
    // it is still read and handed out.
    std::exception_ptr failure;
    std::size_t failedAt = 0;
    std::size_t nextToRead = 0;
    std::size_t nextToTake = 0;
    bool stopping = false;

    // One reading thread: claims the next parameter set while there is
    // room, reads it on its own connection, stores the result.
    void read()
    {
        std::optional<Connection> connection;
        std::optional<Statement> statement;
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] {
                    return stopping || nextToRead >= params.size() || nextToRead < nextToTake + window;
                });
                if (stopping || nextToRead >= params.size()) return;
                i = nextToRead++;
            }
            std::optional<Recordset> rows;
            std::exception_ptr error;
            try {
                if (!statement) {
                    connection.emplace(connectionString);
                    statement.emplace(connection->prepare(sql));
                }
                rows = fields.empty() ? statement->query(params[i]) : statement->query(params[i], fields);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (error) {
                // Nothing after the first failure is read.
                if (!failure || i < failedAt) {
                    failure = error;
                    failedAt = i;
                }
                stopping = true;
                ready.notify_all();
                room.notify_all();
                return;
            }
            results[i % window] = std::move(rows);
            ready.notify_all();
        }
    }
};

ReadAhead::ReadAhead(std::string connectionString, std::string jetSql, std::vector<Params> params, int threads,
                     std::size_t window)
    : ReadAhead(std::move(connectionString), std::move(jetSql), std::move(params), {}, threads, window)
{
}

ReadAhead::ReadAhead(std::string connectionString, std::string jetSql, std::vector<Params> params,
                     std::vector<std::string> fields, int threads, std::size_t window)
    : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.connectionString = std::move(connectionString);
    s.sql = std::move(jetSql);
    s.params = std::move(params);
    s.fields = std::move(fields);
    s.window = window < 1 ? 1 : window;
    s.results.resize(s.window);
    const std::size_t count = std::min<std::size_t>(threads < 1 ? 1 : static_cast<std::size_t>(threads),
                                                    std::max<std::size_t>(s.params.size(), 1));
    try {
        for (std::size_t t = 0; t < count; ++t) threads_.emplace_back([&s] { s.read(); });
    } catch (...) {
        stop();
        throw;
    }
}

ReadAhead::~ReadAhead() { stop(); }

void ReadAhead::stop()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->room.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

std::size_t ReadAhead::size() const { return state_->params.size(); }

Recordset ReadAhead::next()
{
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    if (s.nextToTake >= s.params.size()) throw std::logic_error("read ahead past the end of its list");
    const std::size_t slot = s.nextToTake % s.window;
    const auto arrived = [&] { return s.results[slot].has_value() || (s.failure && s.nextToTake >= s.failedAt); };
    // The work goes on while it waits for the readers: it says so, and
    // hears a stop, without the lock.
    while (!s.ready.wait_for(lock, std::chrono::milliseconds(50), arrived)) {
        lock.unlock();
        reportWorkProgress();
        throwIfWorkStopped();
        lock.lock();
    }
    if (!s.results[slot]) std::rethrow_exception(s.failure);
    Recordset rows = std::move(*s.results[slot]);
    s.results[slot].reset();
    ++s.nextToTake;
    // The readers wait while the window is full; they are woken once half
    // of it is free again, not for each result taken, so that each wakes
    // for a run of reads.
    const bool roomForRun = s.nextToRead + s.window / 2 <= s.nextToTake + s.window;
    lock.unlock();
    if (roomForRun) s.room.notify_all();
    return rows;
}

}  // namespace kelvora::db
