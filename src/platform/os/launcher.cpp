/*
 * Tells whether the launcher still runs through an installable check, which by default probes the
 * given process id with signal 0.
 */
#include "platform/os/launcher.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace kelvora::os {
namespace {

class ProcessCheck : public LauncherCheck {
public:
    bool exists(double handle) const override { return processExists(handle); }
};

const ProcessCheck processCheck;
const LauncherCheck* installed = nullptr;

}  // namespace

const LauncherCheck& launcherCheck() { return installed ? *installed : processCheck; }

void installLauncherCheck(const LauncherCheck* check) { installed = check; }

bool processExists(double handle)
{
    if (!std::isfinite(handle))
        return false;
    const double rounded = std::round(handle);  // half away from zero
    // kill(0, ...) and negative ids address process groups: never a launcher.
    if (rounded <= 0 || rounded > static_cast<double>(INT32_MAX))
        return false;
    const auto pid = static_cast<pid_t>(rounded);
    if (::kill(pid, 0) == 0)
        return true;
    // EPERM means the process exists but belongs to another user; any other error means it is
    // gone.
    return errno == EPERM;
}

double currentProcessHandle() { return static_cast<double>(::getpid()); }

}  // namespace kelvora::os
