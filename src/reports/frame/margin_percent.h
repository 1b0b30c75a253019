#pragma once
// The gross-margin percentage of the cost reports: 100 x profit / |base|,
// the base being the sales amount when the system's ProfitPercentOption is
// a non-zero number, else the payable cost. The sign follows the profit
// whatever the sign of the base; a base of 0 gives "0".
#include "platform/db/value.h"
#include "startup/shared_values.h"

#include <string>

namespace kelvora::reports {

// True when the percentage is taken on sales (ProfitPercentOption != 0).
bool marginOnSales(const startup::SharedValues& settings);

// The cost-list form (rptKelvora, rptKelvora2, rptKelvora11): the value
// formatted "0.00" and written through FormatAmount, so 20.00 prints "20",
// 12.50 "12.5", 1234.50 "1,234.5". Profit is sales - cost.
std::string marginPercentText(double sales, double cost, bool onSales);
// The same for one row's fields; a null sales amount or cost prints "0".
std::string marginPercentText(const db::Value& sales, const db::Value& cost, bool onSales);

// The customer-summary form (rptKelvora13): the profit is given, the value
// formatted "0.00" and printed as the shortest decimal of that number
// without thousands separators (1234.50 -> "1234.5"). The base's text is
// read as a number, an empty text counting as 0.
std::string summaryMarginPercentText(double profit, const std::string& baseText);

}  // namespace kelvora::reports
