#pragma once
// Locale-free value helpers shared by the database layer, the report engine,
// the workbook model and the subsystems. Amounts never go through the C
// locale's or Qt's default number formatting.
#include <string>
#include <string_view>

namespace kelvora::values {

// The numeric value of a text: the decimal number it begins with (optional
// leading blanks, optional sign, digits, optional fraction), 0 when it does
// not begin with one. "12abc" -> 12, "abc" -> 0, "" -> 0, " -3.5" -> -3.5.
double numericValue(std::string_view text);

// True when the whole text (ASCII blanks trimmed) is a number as above.
bool isNumericText(std::string_view text);

// Trims ASCII blanks (space, tab, CR, LF) at both ends; other white space
// (the ideographic space U+3000) is kept.
std::string trimBlanks(std::string_view text);

// ASCII upper-casing; every other byte is left as it is.
std::string upperAscii(std::string_view text);

// Rounds to `decimals` places, a half away from zero, on the number's
// 15-significant-digit decimal form (2.675 -> 2.68, -2.5 -> -3 at 0 places).
double roundHalfAway(double value, int decimals);

// The plain text of a number: at most 15 significant digits, no exponent,
// no trailing zeros after the point, never "-0". 1 -> "1", 0.1+0.2 -> "0.3".
std::string plainNumber(double value);

// VB-style Format with a numeric mask: "#,##0", "###,###,##0", "0.00",
// "0.000", "000", "0000000", "###/##/##", "#,##0.00" ... Digits '0' are
// always shown, '#' only when significant, ',' groups thousands, '.' the
// decimals (rounded half away from zero), any other character is a literal
// placed between digit positions as VB does ("###/##/##" of 1151216 is
// "115/12/16"). A negative value gets a leading "-".
std::string formatNumber(double value, std::string_view mask);

// Format of a text value with a mask: a text that is numeric is formatted
// as its number; any other text is returned unchanged.
std::string formatText(std::string_view text, std::string_view mask);

}  // namespace kelvora::values
