/*
 * Keeps the hook, the thread that installed it and the stop flag in process-wide atomics, so any
 * thread may report progress or test for stopping, while only the installing thread runs the hook.
 */
#include "platform/db/work_progress.h"

#include <atomic>
#include <thread>

namespace kelvora::db {

namespace {

std::atomic<WorkProgressHook> installed{nullptr};
std::atomic<std::thread::id> owner;
std::atomic<bool> stopped{false};

}  // namespace

void setWorkProgressHook(WorkProgressHook hook)
{
    // The owner is stored before the hook is released, so a thread that loads the new hook also
    // sees its owner.
    owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    installed.store(hook, std::memory_order_release);
}

void reportWorkProgress()
{
    const WorkProgressHook hook = installed.load(std::memory_order_acquire);
    if (hook && std::this_thread::get_id() == owner.load(std::memory_order_relaxed)) hook();
}

void stopWork() { stopped.store(true); }

void resumeWork() { stopped.store(false); }

bool workStopped() { return stopped.load(); }

void throwIfWorkStopped()
{
    if (workStopped()) throw WorkStopped();
}

}  // namespace kelvora::db
