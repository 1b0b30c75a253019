/*
 * Builds the WHERE text of work-order selections, with values either bound as "?" parameters or
 * written inline as literals. A local Writer gathers text and values into one SqlText, so each "?"
 * gets its value in params in the order it appears in the text. Pieces built on their own, such as
 * OwnRecordsClause, are appended with +=, which puts their parameters after the ones already
 * written.
 */
#include "query/criteria_clause.h"

#include "platform/values/value_text.h"
#include "startup/group_filter.h"

namespace kelvora::query {

SqlText& SqlText::operator+=(const SqlText& other)
{
    text += other.text;
    // Parameters follow text order: because other's text comes after ours, its values must come
    // after ours too.
    params.insert(params.end(), other.params.begin(), other.params.end());
    return *this;
}

SqlText& SqlText::operator+=(std::string_view more)
{
    text += more;
    return *this;
}

namespace {

// Writes SQL text and puts each value in as a parameter or as a literal.
class Writer {
public:
    explicit Writer(ValueStyle style) : style_(style) {}

    Writer& sql(std::string_view text)
    {
        out_.text += text;
        return *this;
    }
    // A quoted text value: 'value' or ?.
    Writer& text(const std::string& value) { return put(db::quoteLiteral(value), value); }
    // A value that is a text or null: 'value', null or ?.
    Writer& value(const db::Value& value)
    {
        // A null becomes the unquoted keyword null as a literal, or a bound null value as a
        // parameter; any other value is quoted from its stored text.
        return put(value.isNull() ? std::string("null") : db::quoteLiteral(value.toStoredText()), value);
    }
    // A like pattern with "%" on both sides: '%value%' or ?. A "%" or "_" in
    // the value stays a wildcard.
    Writer& contains(const std::string& value) { return text("%" + value + "%"); }
    // A plain number.
    Writer& number(double value) { return put(values::plainNumber(value), value); }
    Writer& append(const SqlText& more)
    {
        out_ += more;
        return *this;
    }
    SqlText take() { return std::move(out_); }

private:
    // The value as its literal, or as ? with the value bound.
    Writer& put(const std::string& literal, db::Value value)
    {
        // Literals style writes the literal and drops the value; parameter style writes a single
        // "?" and binds the value unchanged, whatever its literal would have been.
        if (style_ == ValueStyle::Literals) {
            out_.text += literal;
        } else {
            out_.text += '?';
            out_.params.push_back(std::move(value));
        }
        return *this;
    }

    ValueStyle style_;
    SqlText out_;
};

std::string trimmed(const std::string& text) { return values::trimBlanks(text); }

void writeRangeAndKind(Writer& w, const QueryCriteria& c, const std::string& dateColumn)
{
    // 4: work-order range, 5: kind, 6: period.
    w.sql("PO between ").text(trimmed(c.PoFrom)).sql(" And ").text(trimmed(c.PoTo)).sql(" and ");
    w.sql("KIND like ").contains(trimmed(c.KindFilter)).sql(" ");
    w.sql("  and ").sql(dateColumn).sql(" between ").text(trimmed(c.RangeFrom))
        .sql(" And ").text(trimmed(c.RangeTo)).sql(" ");
}

}  // namespace

// Settings outrank the criteria: with UseCompletionDate "1", FDATE is used even when
// DateRangeOption is 1. The per-customer form passes closingDateCase false, so there the same
// criteria fall through to ODATE where the full form would use 結案日期.
std::string DateColumn(const QueryCriteria& criteria, const startup::SharedValues& settings,
                       bool closingDateCase)
{
    if (settings.UseCompletionDate == "1") return "FDATE";
    if (settings.UseDeliveryDate == "1") return "送貨日期";
    if (closingDateCase && criteria.DateRangeOption == 1) return "結案日期";
    return "ODATE";
}

std::string YearDateColumn(const QueryCriteria& criteria, const startup::SharedValues& settings)
{
    if (settings.UseCompletionDate == "1") return "FDATE";
    if (settings.UseDeliveryDate == "1") return "送貨日期";
    if (criteria.YearDateOption == 2) return "結案日期";
    return "ODATE";
}

double profitBound(std::string_view text) { return values::numericValue(text); }

db::Value ownerId(const std::string& employeeId)
{
    if (values::trimBlanks(employeeId).empty()) return db::Value::null();
    return db::Value(employeeId);
}

SqlText OwnRecordsClause(const startup::SharedValues& settings, std::string_view table,
                         ValueStyle values, bool nameTable)
{
    // An unrestricted user gets an empty SqlText, with no text and no parameters, so appending it
    // changes nothing.
    if (!settings.ownRecordsOnly()) return {};
    const std::string prefix = nameTable ? std::string(table) + "." : std::string();
    Writer w(values);
    // The same owner value is bound twice, once for each comparison, so in parameter style this
    // piece carries two values before any group terms.
    const db::Value owner = ownerId(settings.EmployeeId);
    w.sql(" and (").sql(prefix).sql("EMPNO = ").value(owner).sql(" or ");
    w.sql(prefix).sql("CUST in (select ID from [CUSTE] where EMPNO =").value(owner).sql(" group by ID) ");
    // The group terms are literals with their quotes doubled.
    w.sql(startup::BuildGroupFilter(std::string(), table, settings.EmployeeGroups));
    w.sql(" ) ");
    return w.take();
}

SqlText CriteriaClause(const QueryCriteria& c, const startup::SharedValues& settings,
                       const ClauseOptions& options)
{
    Writer w(options.values);
    const std::string customer = trimmed(c.CustomerFilter);

    // The per-customer form skips the salesperson, item, profit, code, invoice and completion
    // pieces.
    if (options.form == ClauseForm::PerCustomer) {
        w.sql("where (CUST like ").contains(customer).sql(" or ");
        w.sql("SNAME like ").contains(customer).sql(" ) And ");
        writeRangeAndKind(w, c, DateColumn(c, settings, false));
        w.append(OwnRecordsClause(settings, options.ownRecordsTable, options.values));
        return w.take();
    }

    const std::string salesperson = trimmed(c.SalespersonFilter);
    const std::string item = trimmed(c.ItemFilter);
    // 1-3: customer, salesperson, item.
    w.sql("where (CUST like ").contains(customer).sql(" or ");
    w.sql("SNAME like ").contains(customer).sql(") and ( ");
    w.sql("EMPNO like ").contains(salesperson).sql(" or ");
    w.sql("NAME like ").contains(salesperson).sql(") And ( ");
    w.sql("[DESC] like ").contains(item).sql(" or ");
    w.sql("CUSTNO like ").contains(item).sql(") And ");
    writeRangeAndKind(w, c, DateColumn(c, settings, true));

    // 7: profit range, only when a bound is given.
    const std::string profitFrom = trimmed(c.ProfitFrom);
    const std::string profitTo = trimmed(c.ProfitTo);
    // A given to-bound with an empty from-bound still writes both ends: profitBound of empty text
    // is 0, so from "" to "30" becomes between 0 and 30.
    if (options.profitRange && (!profitFrom.empty() || !profitTo.empty())) {
        if (c.ProfitAsAmount == 1)
            w.sql("  and (利潤 between ");
        else if (values::numericValue(settings.ProfitPercentOption) != 0)
            w.sql("  and (毛利百分比 between ");
        else
            w.sql("  and (毛利百分比1 between ");
        w.number(profitBound(profitFrom)).sql(" and ").number(profitBound(profitTo)).sql(") ");
    }

    // 8: product code range, only when the lower code is given.
    const std::string codeFrom = trimmed(c.CodeFrom);
    // CodeTo is written as it stands; writeCriteria gives it its default when the screen leaves it
    // empty.
    if (!codeFrom.empty()) {
        w.sql(options.capitalCodeAnd ? " And (CODE between " : " and (CODE between ")
            .text(codeFrom).sql(" And ").text(trimmed(c.CodeTo)).sql(") ");
    }

    // 9: invoice number.
    const std::string invoice = trimmed(c.InvoiceFilter);
    if (options.invoice && !invoice.empty())
        w.sql(" and 發票號碼 like ").contains(invoice).sql(" ");

    // 10: only completed work orders.
    if (c.OnlyCompleted == 2) w.sql(" and (FDATE <> '') ");

    // 11: own records.
    w.append(OwnRecordsClause(settings, options.ownRecordsTable, options.values));
    return w.take();
}

SqlText CriteriaClause(const ClauseOptions& options)
{
    // Reads the program-wide criteria and shared values at the moment of the call, so the clause
    // reflects whatever was last written to them.
    return CriteriaClause(criteria(), startup::shared(), options);
}

}  // namespace kelvora::query
