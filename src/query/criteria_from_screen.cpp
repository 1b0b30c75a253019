/*
 * Every text is stored trimmed, and PoTo, CodeTo and RangeTo take a fallback when empty, so the
 * clause builder's between ranges always get two ends.
 */
#include "query/criteria_from_screen.h"

#include "platform/values/value_text.h"

namespace kelvora::query {

namespace {
std::string trimmed(const std::string& text) { return values::trimBlanks(text); }
std::string orDefault(const std::string& text, const char* fallback)
{
    std::string t = trimmed(text);
    // A blank upper bound such as "  " trims to empty and takes the fallback, while " 12 " is
    // stored as "12".
    return t.empty() ? std::string(fallback) : t;
}
}  // namespace

std::string formatYearText(const std::string& text) { return values::formatText(text, "000"); }

void writeCriteria(const ScreenState& s, QueryCriteria& c)
{
    c.CustomerFilter = trimmed(s.customer);
    c.SalespersonFilter = trimmed(s.salesperson);
    c.ProfitFrom = trimmed(s.profitFrom);
    c.ProfitTo = trimmed(s.profitTo);
    c.CodeFrom = trimmed(s.codeFrom);
    c.CodeTo = orDefault(s.codeTo, FifteenZ);
    c.ItemFilter = trimmed(s.item);
    c.InvoiceFilter = trimmed(s.invoice);
    c.PrintCompanyName = !s.noCompanyName;
    c.PrintRemarks = s.printRemarks;
    c.PrintInvoice = !s.noInvoice;
    c.PoFrom = trimmed(s.poFrom);
    c.PoTo = orDefault(s.poTo, TenZ);
    c.KindFilter = trimmed(s.kind);
    // Switches are stored as 2 for on and 1 for off, the same encoding OnlyCompleted uses.
    c.PageBySalesperson = s.pageBySalesperson ? 2 : 1;
    c.ReportChoice = s.reportChoice;
    // Year and date periods share RangeFrom and RangeTo; only the option that belongs to the
    // chosen kind is written.
    if (s.reportChoice == choice::Turnover) {
        c.RangeFrom = trimmed(s.yearFrom);
        c.RangeTo = orDefault(s.yearTo, "999");
        c.YearDateOption = s.workOrderDate ? 1 : 2;
    } else {
        c.RangeFrom = trimmed(s.dateFrom);
        c.RangeTo = orDefault(s.dateTo, "9999999");
        c.DateRangeOption = s.closingDate ? 1 : 2;
    }
}

void writeCheckCriteria(const ScreenState& s, QueryCriteria& c)
{
    const int i = s.reportChoice;
    const bool profitPlace = i == choice::CostList1 || i == choice::CostList2 || i == choice::Brief;
    // ProfitAsAmount is written only when a bound is present, in line with CriteriaClause, which
    // ignores it when there is no bound.
    if (profitPlace && (!trimmed(s.profitFrom).empty() || !trimmed(s.profitTo).empty()))
        c.ProfitAsAmount = s.profitAsAmount ? 1 : 0;
    if (profitPlace || i == choice::SameProduct) c.OnlyCompleted = s.onlyCompleted ? 2 : 1;
}

}  // namespace kelvora::query
