#include "turnover/whole_thousands.h"

#include "platform/values/value_text.h"

#include <cmath>
#include <stdexcept>

namespace kelvora::turnover {

double wholeThousands(const db::Value& sum)
{
    const double amount = sum.isNull() ? 0.0 : sum.toNumber();
    if (!std::isfinite(amount))
        throw std::runtime_error("金額超出可存放的範圍，無法寫入營業額總表。");
    // Adding +0 turns a -0 (a small negative sum) into 0.
    return values::roundHalfAway(amount / 1000.0, 0) + 0.0;
}

}  // namespace kelvora::turnover
