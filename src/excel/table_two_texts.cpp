/*
 * Builds the texts of a table-two block: the quantity and price line padded to a fixed field, the
 * unit cost, and a vendor amount marked once confirmed.
 */
#include "excel/table_two_texts.h"

#include "platform/values/value_text.h"
#include "startup/format_amount.h"

namespace kelvora::excel {

std::string Table2QuantityPriceText(double quantity, double price)
{
    const std::string q = startup::FormatAmount(values::plainNumber(quantity));
    // q holds only ASCII characters (digits, commas, point, sign): its size
    // is its length in characters.
    const std::size_t field = kTable2QuantityField;
    // "1,234,567.5" has 11 characters and gets 19 blanks. The comparison keeps the unsigned
    // subtraction from wrapping.
    const std::size_t blanks = q.size() < field ? field - q.size() : 0;
    return "數量：" + q + std::string(blanks, ' ') + "單價：" + startup::FormatAmount(values::plainNumber(price));
}

std::string Table2UnitCostText(double cost, double quantity)
{
    if (quantity == 0) return "成本單價：0";
    // Rounding passes through text: 10 / 4 becomes "2.500", which is read back as 2.5.
    const double unit = values::numericValue(values::formatNumber(cost / quantity, "0.000"));
    return "成本單價：" + startup::FormatAmount(values::plainNumber(unit));
}

std::string Table2VendorAmountText(double amount, bool confirmed)
{
    const std::string text = values::plainNumber(amount);
    return confirmed ? "(" + text + ")" : text;
}

}  // namespace kelvora::excel
