/*
 * Computes margin percentages as text, on sales or on cost, in the cost-list and the
 * customer-summary forms.
 */
#include "reports/frame/margin_percent.h"

#include "platform/values/value_text.h"
#include "startup/format_amount.h"

#include <cmath>

namespace kelvora::reports {

namespace {
// The absolute base keeps the profit's sign: a profit of -50 on a base of -200 gives -25.
double percent(double profit, double base) { return 100.0 * profit / std::fabs(base); }
}  // namespace

bool marginOnSales(const startup::SharedValues& settings)
{
    return values::numericValue(settings.ProfitPercentOption) != 0;
}

std::string marginPercentText(double sales, double cost, bool onSales)
{
    const double base = onSales ? sales : cost;
    // A zero base returns "0" before dividing.
    if (base == 0) return "0";
    return startup::FormatAmount(values::formatNumber(percent(sales - cost, base), "0.00"));
}

std::string marginPercentText(const db::Value& sales, const db::Value& cost, bool onSales)
{
    if (sales.isNull() || cost.isNull()) return "0";
    return marginPercentText(sales.toNumber(), cost.toNumber(), onSales);
}

std::string summaryMarginPercentText(double profit, const std::string& baseText)
{
    const double base = values::numericValue(baseText);
    if (base == 0) return "0";
    // Rounding to two places and reading the result back drops trailing zeros, so 12.50 prints
    // "12.5".
    return values::plainNumber(values::numericValue(values::formatNumber(percent(profit, base), "0.00")));
}

}  // namespace kelvora::reports
