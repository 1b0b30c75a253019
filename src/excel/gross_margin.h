#pragma once
// The gross-margin percentage of the exports: 100 x (sales - cost) / |base|,
// the base being the sales amount when the ProfitPercentOption setting is a
// non-zero number and the cost otherwise; rounded to two decimals (a half
// away from zero). A base of 0 gives 0.
#include <string_view>

namespace kelvora::excel {

enum class MarginBase { Sales, Cost };

double grossMarginPercent(double sales, double cost, MarginBase base);
// The base of the ProfitPercentOption setting's text.
MarginBase marginBase(std::string_view profitPercentOption);
// The same, the base chosen by the setting's text.
double grossMarginPercent(double sales, double cost, std::string_view profitPercentOption);

}  // namespace kelvora::excel
