#pragma once
// A second local user for the tests of saves into shared folders: run as
// root, a forked child switches to another user and group (setresuid) and
// acts there; otherwise the child stays the same user, standing in for the
// other one wherever what is tested does not depend on the owner.
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvora::test {

inline constexpr uid_t kOtherUser = 4321;
inline constexpr gid_t kOtherGroup = 4322;

inline bool canSwitchUsers() { return ::geteuid() == 0; }

// The other user's process, running `act` while the test goes on; `act`
// returns 0 when it did what it set out to do.
class OtherUserProcess {
public:
    explicit OtherUserProcess(const std::function<int()>& act)
    {
        pid_ = ::fork();
        if (pid_ != 0) return;
        if (canSwitchUsers() &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
             ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0))
            ::_exit(100);
        ::_exit(act());
    }
    ~OtherUserProcess() { (void)wait(); }
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    // Waits for the end of `act`: its result, -1 when it could not run.
    int wait()
    {
        if (pid_ > 0) {
            int status = 0;
            result_ = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = 0;
        }
        return result_;
    }

private:
    pid_t pid_ = -1;
    int result_ = -1;
};

// Runs `act` as the other user and waits for its result.
inline int asOtherUser(const std::function<int()>& act) { return OtherUserProcess(act).wait(); }

}  // namespace kelvora::test
