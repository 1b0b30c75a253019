/*
 * Builds the small texts the layouts print: spaced captions, amounts and unit prices.
 */
#include "reports/frame/layout_text.h"

#include "platform/values/value_text.h"
#include "startup/format_amount.h"

namespace kelvora::reports {

QString spaced(const QString& characters, int blanks)
{
    QString out;
    for (int i = 0; i < characters.size(); ++i) {
        // Blanks go only between characters, so "印前" with 2 gives "印  前".
        if (i > 0) out += QString(blanks, QLatin1Char(' '));
        out += characters.at(i);
    }
    return out;
}

std::string amountText(double value) { return startup::FormatAmount(values::plainNumber(value)); }

std::string unitPriceText(double amount, double quantity, std::string_view mask)
{
    // A zero quantity returns "0" before any division takes place.
    if (quantity == 0) return "0";
    return amountText(values::numericValue(values::formatNumber(amount / quantity, mask)));
}

}  // namespace kelvora::reports
