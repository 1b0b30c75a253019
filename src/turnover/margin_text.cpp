#include "turnover/margin_text.h"

#include "platform/values/value_text.h"

#include <cmath>

namespace kelvora::turnover {

std::string marginText(double profit, double base)
{
    if (base == 0) return {};
    const double margin = profit / std::fabs(base) * 100;
    // Formatted to two decimals first, then read back: the shortest form of
    // the rounded figure ("12.50" prints as 12.5).
    const double rounded = values::numericValue(values::formatNumber(margin, "0.00"));
    return values::plainNumber(rounded) + "%";
}

}  // namespace kelvora::turnover
