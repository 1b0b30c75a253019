#pragma once
// The gross-margin text of the turnover summary.
#include <string>

namespace kelvora::turnover {

// 100 x profit / |base| rounded to two decimals (a half away from zero) and
// written in its shortest plain form with "%": 12.5%, 33.33%, 100%, -25%,
// 0%. An empty text when the base is exactly 0.
std::string marginText(double profit, double base);

}  // namespace kelvora::turnover
