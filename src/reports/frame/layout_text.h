#pragma once
// Small text helpers of the cost report layouts: their UTF-8 captions as
// QStrings, captions with blanks between the characters, and the amount
// texts they print for numbers.
#include <QString>

#include <string>
#include <string_view>

namespace kelvora::reports {

// A caption written in the source (UTF-8).
inline QString utf8(const char* text) { return QString::fromUtf8(text); }

// The characters of a caption with `blanks` blanks between each two.
QString spaced(const QString& characters, int blanks);

// FormatAmount of the plain text of a number: 1234.5 -> "1,234.5", 0 -> "0".
std::string amountText(double value);

// A price per unit: amount / quantity taken to the decimals of `mask`
// ("0.0000", "0.000") and read back as a number, then written as an amount
// (1000 / 3 -> "333.3333", 1000 / 8 -> "125"); "0" when the quantity is 0.
std::string unitPriceText(double amount, double quantity, std::string_view mask);

}  // namespace kelvora::reports
