#pragma once
// Whether the launcher that started us still runs. The launcher hands over
// its process id ("-PID="); it exists while a process with that id is alive.
namespace kelvora::os {

class LauncherCheck {
public:
    virtual ~LauncherCheck() = default;
    // `handle` is the launcher's id as the command line gave it (a number).
    virtual bool exists(double handle) const = 0;
};

// The check in use: the process check unless a test installed another.
const LauncherCheck& launcherCheck();
// Installs a check (not owned); nullptr restores the process check.
void installLauncherCheck(const LauncherCheck* check);

// The process check: rounds `handle` half away from zero; values <= 0,
// beyond 32 bits or not finite do not exist; otherwise kill(pid, 0)
// succeeds or fails with EPERM (alive, but another user's).
bool processExists(double handle);

// Our own process id, the handle the launcher tests (SYSUSER1.LPID).
double currentProcessHandle();

// A check answering a fixed value; installed for its lifetime (tests).
class ScopedFakeLauncher : public LauncherCheck {
public:
    explicit ScopedFakeLauncher(bool alive) : alive_(alive) { installLauncherCheck(this); }
    ~ScopedFakeLauncher() override { installLauncherCheck(nullptr); }
    ScopedFakeLauncher(const ScopedFakeLauncher&) = delete;
    ScopedFakeLauncher& operator=(const ScopedFakeLauncher&) = delete;
    bool exists(double handle) const override { ++calls; lastHandle = handle; return alive_; }
    void setAlive(bool alive) { alive_ = alive; }
    mutable int calls = 0;
    mutable double lastHandle = 0;

private:
    bool alive_;
};

}  // namespace kelvora::os
