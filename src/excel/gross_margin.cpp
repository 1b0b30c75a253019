/*
 * Computes the exports' gross-margin percentage, with the base given directly or chosen from the
 * ProfitPercentOption text.
 */
#include "excel/gross_margin.h"

#include "platform/values/value_text.h"

#include <cmath>

namespace kelvora::excel {

double grossMarginPercent(double sales, double cost, MarginBase marginOn)
{
    const double base = marginOn == MarginBase::Sales ? sales : cost;
    // A zero base would divide by zero, so it yields 0 instead.
    if (base == 0) return 0;
    // Example: sales 150, cost 120 gives 30 / 120 x 100 = 25.00 on cost, or 30 / 150 x 100 = 20.00
    // on sales.
    return values::roundHalfAway((sales - cost) / std::fabs(base) * 100, 2);
}

double grossMarginPercent(double sales, double cost, std::string_view profitPercentOption)
{
    return grossMarginPercent(sales, cost, marginBase(profitPercentOption));
}

MarginBase marginBase(std::string_view profitPercentOption)
{
    return values::numericValue(profitPercentOption) != 0 ? MarginBase::Sales : MarginBase::Cost;
}

}  // namespace kelvora::excel
