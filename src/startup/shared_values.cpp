#include "startup/shared_values.h"

namespace kelvora::startup {
namespace {
SharedValues instance;
}

SharedValues& shared() { return instance; }

void resetShared() { instance = SharedValues{}; }

}  // namespace kelvora::startup
