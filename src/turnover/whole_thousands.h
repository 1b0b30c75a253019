#pragma once
// The turnover table holds its amounts in whole thousands.
#include "platform/db/value.h"

namespace kelvora::turnover {

// A summed amount in whole thousands: divided by 1000 and rounded, a half
// away from zero, on the 15-digit decimal form, so a sum of 2,500 that
// arrives as 2499.9999999999995 gives 3. A null sum counts as 0; the
// result is never -0. Throws std::runtime_error for a sum that is not a
// finite number (it cannot be stored).
double wholeThousands(const db::Value& sum);

}  // namespace kelvora::turnover
