#pragma once
// The texts of a table-two block's second row and of its vendor amounts.
// Numbers are read by their numeric value (a Null field as 0) and written in
// their plain text form, grouped with commas only where said.
#include <string>

namespace kelvora::excel {

// "數量：" + q + blanks to 30 characters + "單價：" + the price, q and the
// price as amounts with thousands commas (5000 and 1.25: "數量：5,000",
// 25 blanks, "單價：1.25"). A quantity longer than 30 characters gets no
// blanks at all.
std::string Table2QuantityPriceText(double quantity, double price);

// "成本單價：" + cost / quantity rounded to three decimals (trailing zeros
// dropped, thousands commas); "成本單價：0" when the quantity is 0.
std::string Table2UnitCostText(double cost, double quantity);

// A vendor's amount in plain digits, in parentheses once the payable is
// confirmed: "1500", "(1500)", "1234.5".
std::string Table2VendorAmountText(double amount, bool confirmed);

inline constexpr int kTable2QuantityField = 30;

}  // namespace kelvora::excel
