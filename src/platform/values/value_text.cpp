/*
 * Parses, rounds and formats decimal numbers as text without any locale. The rounding and printing
 * functions go through digits15, which takes the 15 significant digits of |value| from to_chars,
 * and roundedDecimal, which rounds that digit string half up at a decimal place and lays it out as
 * integer and fraction strings. Callers add the sign themselves. roundHalfAway parses the rounded
 * text back to a double. plainNumber prints enough places for all 15 digits and trims zeros.
 * formatNumber fills a VB-style mask from the rounded parts.
 */
#include "platform/values/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace kelvora::values {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of `s` (sign, digits, optional
// fraction); 0 when `s` does not start with one.
std::size_t numberLength(std::string_view s)
{
    // No exponent part is read, so "1e5" has length 1; a lone sign gives 0 because no digit
    // follows it.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::size_t frac = 0;
        while (j < s.size() && isDigit(s[j])) { ++j; ++frac; }
        // A point counts toward the length only when a digit stands before or after it: "5." and
        // ".5" both have length 2, while "." alone stays at 0.
        if (digits + frac > 0) i = j;
        digits += frac;
    }
    return digits > 0 ? i : 0;
}

// Takes a text already bounded by numberLength, so it holds at least one digit. The sign is
// stripped and applied afterwards because from_chars accepts no leading '+'.
double parseNumber(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // from_chars wants at least one digit before a point.
    std::string buffer;
    if (!s.empty() && s[0] == '.') {
        buffer = "0";
        buffer.append(s);
        // s now views buffer, which lives until the function returns.
        s = buffer;
    }
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // On this error from_chars leaves value at 0, so a number too large for a double is set to
    // HUGE_VAL by hand.
    if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

// The 15 significant digits of |value| and the decimal exponent of the
// first one: |value| = 0.d1d2..d15 * 10^(exponent + 1).
struct Digits15 {
    char digits[15];
    int exponent;
};

// Scientific notation with 14 decimals gives exactly 15 significant digits, rounded by to_chars.
// The nearest double to 2.675 prints as 2.67500000000000e+00, giving digits "267500000000000" and
// exponent 0.
Digits15 digits15(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific, 14);
    Digits15 d{};
    // Form: d.dddddddddddddde[+-]xx
    const char* p = buffer;
    int n = 0;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (isDigit(*p) && n < 15) d.digits[n++] = *p;
    }
    while (n < 15) d.digits[n++] = '0';
    d.exponent = 0;
    if (p < result.ptr && *p == 'e') {
        ++p;
        bool neg = *p == '-';
        // The exponent's sign is stepped over and applied after the parse.
        if (*p == '+' || *p == '-') ++p;
        std::from_chars(p, result.ptr, d.exponent);
        if (neg) d.exponent = -d.exponent;
    }
    return d;
}

// Exact decimal rounding of |value| at `decimals` places on its 15-digit
// form. Returns the kept digits (no leading zeros except a single "0")
// split into integer and fractional parts; the fraction has exactly
// `decimals` digits (decimals >= 0).
struct Decimal {
    std::string integer;   // "0" when zero
    std::string fraction;  // exactly `decimals` digits
};

Decimal roundedDecimal(double value, int decimals)
{
    Decimal out;
    if (value == 0 || !std::isfinite(value)) {
        out.integer = "0";
        out.fraction.assign(static_cast<std::size_t>(decimals), '0');
        return out;
    }
    Digits15 d = digits15(value);
    // Digit string with position: digit k (0-based) has weight 10^(exponent-k).
    // Keep digits with weight >= 10^-decimals: k <= exponent + decimals.
    int keep = d.exponent + decimals + 1;
    std::string digits(d.digits, 15);
    int exponent = d.exponent;  // weight of digits[0]
    // Rounding happens only when some of the 15 digits fall below the last kept place. For
    // example, 2.675 at 2 places gives keep 3; the '5' at index 3 rounds "267" up to "268".
    if (keep < 15) {
        // A negative keep means the value is below 10^-(decimals+1), so less than half a unit, and
        // the result is zero. At keep 0 the first digit decides: 0.005 at 2 places rounds up to
        // 0.01.
        bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
        if (keep < 0) {
            digits.clear();
        } else {
            digits.resize(static_cast<std::size_t>(keep));
        }
        if (up) {
            int k = static_cast<int>(digits.size()) - 1;
            while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') {
                digits[static_cast<std::size_t>(k)] = '0';
                --k;
            }
            if (k >= 0) {
                ++digits[static_cast<std::size_t>(k)];
            } else {
                // All nines carried out: 9.995 at 2 places becomes "1000" with exponent 1, which
                // is laid out as 10.00.
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
        // Digits are empty only when keep was 0 or less and nothing rounded up.
        if (digits.empty()) {
            out.integer = "0";
            out.fraction.assign(static_cast<std::size_t>(decimals), '0');
            return out;
        }
    }
    // Place the digits: weight of digits[k] is 10^(exponent-k).
    int lowest = exponent - static_cast<int>(digits.size()) + 1;  // weight of last digit
    // Integer places run from weight max(exponent, 0) down to 10^0. Places past the digit string
    // are '0', so 1.5e20 prints all 21 integer places.
    for (int w = std::max(exponent, 0); w >= 0; --w) {
        int k = exponent - w;
        out.integer.push_back(k >= 0 && k < static_cast<int>(digits.size())
                                  ? digits[static_cast<std::size_t>(k)] : '0');
    }
    // Leading zeros are stripped, but a single "0" is kept; 0.5 has exponent -1 and yields integer
    // "0".
    std::size_t first = out.integer.find_first_not_of('0');
    out.integer = first == std::string::npos ? "0" : out.integer.substr(first);
    // Each place from 10^-1 down to 10^-decimals takes the digit of that weight, or '0' where the
    // string has none. The fraction therefore always has exactly `decimals` characters.
    for (int w = -1; w >= -decimals; --w) {
        int k = exponent - w;
        out.fraction.push_back(w >= lowest && k >= 0 && k < static_cast<int>(digits.size())
                                   ? digits[static_cast<std::size_t>(k)] : '0');
    }
    return out;
}

// Tells formatNumber the rounded form is zero, so -0.004 under "0.00" prints "0.00" without a
// sign.
bool allZero(const Decimal& d)
{
    return d.integer == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace

// Only leading blanks are skipped, and anything after the number is ignored.
double numericValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    std::string_view rest = text.substr(i);
    std::size_t n = numberLength(rest);
    if (n == 0) return 0;
    return parseNumber(rest.substr(0, n));
}

// Trailing blanks are trimmed as well, and the number must fill what remains: " 5 " and "5." are
// numeric, while "5 kg" and "." are not.
bool isNumericText(std::string_view text)
{
    std::string t = trimBlanks(text);
    std::size_t n = numberLength(t);
    return n > 0 && n == t.size();
}

std::string trimBlanks(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// Bytes of multibyte UTF-8 characters are all 0x80 or above, so they never fall in a–z and pass
// through unchanged.
std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Works on the magnitude. roundedDecimal rounds |value|, the resulting text is parsed back to the
// nearest double, and the sign is put on last. Zero, infinities and NaN come back as given.
double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0) return value;
    Decimal d;
    std::string text;
    if (decimals >= 0) {
        d = roundedDecimal(value, decimals);
        text = d.integer;
        if (!d.fraction.empty()) text += "." + d.fraction;
    } else {
        // Round to tens, hundreds...: scale the 15-digit form.
        double scale = std::pow(10.0, -decimals);
        // 1250 at -2 places: 12.5 rounds to 13, and two appended zeros give "1300".
        d = roundedDecimal(value / scale, 0);
        text = d.integer + std::string(static_cast<std::size_t>(-decimals), '0');
        if (d.integer == "0") text = "0";
    }
    double result = parseNumber(text);
    return value < 0 ? -result : result;
}

std::string plainNumber(double value)
{
    if (std::isnan(value)) return "0";
    // Infinities print as the largest double in its 15-digit form.
    if (std::isinf(value)) return value < 0 ? "-1.79769313486232E+308" : "1.79769313486232E+308";
    if (value == 0) return "0";
    Digits15 d = digits15(value);
    // Enough decimals to show every significant digit.
    int decimals = std::max(0, 14 - d.exponent);
    // 0.1+0.2 has exponent -1, so 15 places are asked for. keep is then 15, nothing rounds, and
    // the fraction "300000000000000" trims to "0.3".
    Decimal dec = roundedDecimal(value, decimals);
    while (!dec.fraction.empty() && dec.fraction.back() == '0') dec.fraction.pop_back();
    std::string out = dec.integer;
    if (!dec.fraction.empty()) out += "." + dec.fraction;
    if (out == "0") return "0";
    return value < 0 ? "-" + out : out;
}

std::string formatNumber(double value, std::string_view mask)
{
    if (!std::isfinite(value)) return plainNumber(value);
    // Split the mask at its first point; a '%' anywhere scales by 100.
    std::size_t point = mask.find('.');
    std::string_view intMask = mask.substr(0, point);
    std::string_view decMask = point == std::string_view::npos ? std::string_view{} : mask.substr(point + 1);
    // The '%' is not removed: it is copied as a literal where it stands, so "0%" of 0.25 gives
    // "25%".
    if (mask.find('%') != std::string_view::npos) value *= 100;

    auto isPlaceholder = [](char c) { return c == '0' || c == '#'; };
    int decimals = 0;
    // Every '0' or '#' after the point is one decimal place; other characters there are literals.
    for (char c : decMask) if (isPlaceholder(c)) ++decimals;

    Decimal d = roundedDecimal(value, decimals);
    bool negative = value < 0 && !allZero(d);

    // Integer part.
    std::size_t firstPh = std::string_view::npos, lastPh = std::string_view::npos;
    for (std::size_t i = 0; i < intMask.size(); ++i) {
        if (isPlaceholder(intMask[i])) {
            if (firstPh == std::string_view::npos) firstPh = i;
            lastPh = i;
        }
    }
    // Grouping is on only when a ',' stands between the first and last integer placeholders. A
    // comma before or after them stays a literal.
    bool grouping = false;
    if (firstPh != std::string_view::npos) {
        for (std::size_t i = firstPh; i < lastPh; ++i) if (intMask[i] == ',') grouping = true;
    }
    // A zero integer part gives no digits, so '#' places stay empty and only '0' places show
    // zeros: 0.5 with "#.00" gives ".50".
    std::string digits = d.integer == "0" ? std::string() : d.integer;
    std::string intOut;
    if (firstPh == std::string_view::npos) {
        // No integer placeholders: the integer digits still lead the mask.
        intOut = digits;
        intOut.append(intMask);
    } else if (grouping) {
        // minDigits counts the placeholders from the first '0' to the last placeholder. Thus
        // "#,##0" always shows at least one digit, and 0 prints "0".
        std::size_t minDigits = 0;
        std::size_t firstZero = intMask.find('0', firstPh);
        if (firstZero != std::string_view::npos && firstZero <= lastPh) {
            for (std::size_t i = firstZero; i <= lastPh; ++i) if (isPlaceholder(intMask[i])) ++minDigits;
        }
        while (digits.size() < minDigits) digits.insert(digits.begin(), '0');
        std::string grouped;
        // A comma goes before each digit that has a multiple of three digits after it, so 1234567
        // gives "1,234,567".
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
            grouped.push_back(digits[i]);
        }
        // Literals before the first placeholder and after the last are kept. Characters between
        // them other than placeholders are dropped in this form.
        intOut.append(intMask.substr(0, firstPh));
        intOut += grouped;
        for (std::size_t i = lastPh + 1; i < intMask.size(); ++i) intOut.push_back(intMask[i]);
    } else {
        // Digits fill the placeholders from the right; extra digits go to the
        // leftmost one; literals stay where they are.
        std::size_t count = 0;
        for (char c : intMask) if (isPlaceholder(c)) ++count;
        std::size_t extra = digits.size() > count ? digits.size() - count : 0;
        std::size_t pad = digits.size() < count ? count - digits.size() : 0;
        // "###/##/##" of 1151216 fills one digit per place. "0" of 1234 puts all four digits in
        // its single place. "000" of 5 pads two zeros to give "005".
        std::size_t ph = 0, next = 0;
        for (char c : intMask) {
            if (!isPlaceholder(c)) { intOut.push_back(c); continue; }
            if (ph == 0 && extra > 0) {
                intOut.append(digits, 0, extra + 1);
                next = extra + 1;
            } else if (ph < pad) {
                // A '#' place with no digit to show prints nothing.
                if (c == '0') intOut.push_back('0');
            } else {
                intOut.push_back(digits[next++]);
            }
            ++ph;
        }
    }

    // Decimal part: '#' places at the end drop trailing zeros.
    std::string decOut;
    if (point != std::string_view::npos) {
        std::string placeholders;
        for (char c : decMask) if (isPlaceholder(c)) placeholders.push_back(c);
        // Trailing '#' places whose rounded digit is '0' are dropped from the right until a
        // nonzero digit or a '0' place stops it: 1.5 with "0.0#" gives "1.5".
        std::size_t keep = d.fraction.size();
        while (keep > 0 && placeholders[keep - 1] == '#' && d.fraction[keep - 1] == '0') --keep;
        // The point is written even when every place is dropped, so 3 with "#.##" gives "3.".
        decOut.push_back('.');
        std::size_t k = 0;
        for (char c : decMask) {
            if (!isPlaceholder(c)) { decOut.push_back(c); continue; }
            if (k < keep) decOut.push_back(d.fraction[k]);
            ++k;
        }
    }
    std::string out = intOut + decOut;
    return negative ? "-" + out : out;
}

std::string formatText(std::string_view text, std::string_view mask)
{
    // Numeric text is judged with blanks trimmed; anything else, including "", comes back byte for
    // byte.
    if (!isNumericText(text)) return std::string(text);
    return formatNumber(numericValue(text), mask);
}

}  // namespace kelvora::values
