/*
 * Serves today's date from the installed Clock when one is set, else from the system's current
 * date; the installed clock is not owned.
 */
#include "platform/os/clock.h"

namespace kelvora::os {
namespace {

class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

const SystemClock systemClock;
const Clock* installed = nullptr;

}  // namespace

const Clock& clock() { return installed ? *installed : systemClock; }

void installClock(const Clock* clock) { installed = clock; }

}  // namespace kelvora::os
