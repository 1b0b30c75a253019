#pragma once
// The amount text: thousands grouped with ",", "." as decimal point, exactly
// the decimals the number itself has. Locale-free.
#include <string>
#include <string_view>

namespace kelvora::startup {

// "" -> ""; a text that is not a number comes back unchanged; a number is
// written "###,###,##0" plus one "0" per decimal of its 15-digit plain form:
// "1234.50" -> "1,234.5", "12.00" -> "12", "-0.25" -> "-0.25".
std::string FormatAmount(std::string_view text);

}  // namespace kelvora::startup
