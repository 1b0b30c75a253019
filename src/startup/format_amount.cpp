/*
 * Formats numeric text as grouped amount text; a non-number passes through, and the decimal count
 * read from the value's plain form sets the mask handed to values::formatNumber.
 */
#include "startup/format_amount.h"

#include "platform/values/value_text.h"

namespace kelvora::startup {

std::string FormatAmount(std::string_view text)
{
    if (text.empty())
        return {};
    if (!values::isNumericText(text))
        return std::string(text);
    const double value = values::numericValue(text);
    // The decimals of the number's own plain form (15 significant digits).
    const std::string plain = values::plainNumber(value);
    const std::size_t point = plain.find('.');
    // "1234.50" reads as 1234.5 with plain form "1234.5": the point is at 4 and the size is 6, so
    // 6 - 4 - 1 = 1 decimal and the mask becomes "###,###,##0.0".
    const std::size_t decimals = point == std::string::npos ? 0 : plain.size() - point - 1;
    std::string mask = "###,###,##0";
    if (decimals > 0)
        mask += "." + std::string(decimals, '0');
    return values::formatNumber(value, mask);
}

}  // namespace kelvora::startup
