/*
 * Reads the category amounts of a run's work orders or customers. It uses one statement over the
 * whole run or, when that throws, one prepared statement per key. The two CategorySource classes
 * build these statements. Both alias the run's columns ROWKEY, KIND and 金額, which
 * RunCategoryCosts::read looks up by name, and both reuse their per-row statement after its first
 * preparation. RunCategoryCosts files amounts by db::keyOf and records the failed count and first
 * error. categoryReadFailureText turns these into the user's message, and installedCategorySource
 * passes a source through a process-wide wrapper when one is set.
 */
#include "query/category_costs.h"

#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/failures/row_failure.h"
#include "platform/ui/user_messages.h"
#include "platform/values/value_text.h"
#include "query/output_run.h"

#include <exception>

namespace kelvora::query {

namespace {

// A work order's payables one by one, in the order of the index on PO; the
// amounts are summed as they are read, so that the read of a whole run adds
// the same payables in the same order (grouping the payables of a large
// run in the database costs several times the reading).
constexpr const char* kWorkOrderRowStatement =
    "select PO, KIND, [SUM] as 金額 "
    "from [VENDERAC] "
    "where PO = ? and KIND <> '採 購' ";

// The customer's work orders as the summary selects them: kind, period,
// work-order range and own records, over the columns of [Kelvora].
SqlText customerTerms(const QueryCriteria& c, const startup::SharedValues& settings)
{
    // Parameters follow the order of the ? marks: PO from, PO to, then the kind pattern. A blank
    // kind filter becomes "%%", which matches any non-null kind.
    SqlText sql{"VENDERAC.KIND <> '採 購' and "
                "Kelvora.PO between ? And ? and "
                "Kelvora.KIND like ? ",
                {values::trimBlanks(c.PoFrom), values::trimBlanks(c.PoTo),
                 "%" + values::trimBlanks(c.KindFilter) + "%"}};
    // The period's two values are appended right after the text holding their two marks, before
    // the OwnRecordsClause text is added.
    sql += "  and Kelvora." + DateColumn(c, settings, false) + " between ? And ? ";
    sql.params.emplace_back(values::trimBlanks(c.RangeFrom));
    sql.params.emplace_back(values::trimBlanks(c.RangeTo));
    sql += OwnRecordsClause(settings, "Kelvora", ValueStyle::Parameters, true);
    return sql;
}

// Shared by the per-customer statement and the customers' run, so both join payables to work
// orders the same way.
constexpr const char* kCustomerJoin = "from [VENDERAC] inner join [Kelvora] on VENDERAC.PO = Kelvora.PO ";

}  // namespace

SqlText customerCategoryStatement(const db::Value& customer, const QueryCriteria& criteria,
                                  const startup::SharedValues& settings)
{
    SqlText sql{"select VENDERAC.KIND, sum(VENDERAC.[SUM]) as 金額 ", {}};
    sql += kCustomerJoin;
    // The customer's mark comes first, so its value precedes every parameter of customerTerms.
    sql += SqlText{"where Kelvora.CUST = ? and ", {customer}};
    sql += customerTerms(criteria, settings);
    sql += " group by VENDERAC.KIND  order by VENDERAC.KIND ";
    return sql;
}

WorkOrderCategorySource::WorkOrderCategorySource(db::Connection& connection, SqlText selectionClause)
    : connection_(connection), selectionClause_(std::move(selectionClause))
{
}

db::Recordset WorkOrderCategorySource::readRun()
{
    // Each payable comes back as its own ungrouped row, and read adds them into their key's
    // amounts one by one. The KIND test is a literal, so the selection clause's parameters are the
    // statement's only ones.
    SqlText sql{"select V.PO as ROWKEY, V.KIND as KIND, V.[SUM] as 金額 "
                "from [VENDERAC] as V "
                "where V.PO in (select PO from [Kelvora] ",
                {}};
    sql += selectionClause_;
    sql += ") and V.KIND <> '採 購' ";
    return connection_.query(sql.text, sql.params);
}

db::Recordset WorkOrderCategorySource::readRow(const db::Value& po)
{
    // Prepared on the first call and reused for every later key; the text never changes, only the
    // PO bound to it.
    if (!row_) row_.emplace(connection_.prepare(kWorkOrderRowStatement));
    return row_->query({po});
}

CustomerCategorySource::CustomerCategorySource(db::Connection& connection, const QueryCriteria& criteria,
                                               const startup::SharedValues& settings)
    : connection_(connection), criteria_(criteria), settings_(settings)
{
}

db::Recordset CustomerCategorySource::readRun()
{
    // Only the customers the summary selects: its customer filter as well.
    const std::string customer = "%" + values::trimBlanks(criteria_.CustomerFilter) + "%";
    SqlText sql{"select Kelvora.CUST as ROWKEY, VENDERAC.KIND as KIND, sum(VENDERAC.[SUM]) as 金額 ", {}};
    sql += kCustomerJoin;
    // The same pattern is bound twice, once for CUST and once for SNAME, ahead of the marks of
    // customerTerms.
    sql += SqlText{"where (Kelvora.CUST like ? or Kelvora.SNAME like ?) and ", {customer, customer}};
    sql += customerTerms(criteria_, settings_);
    // Unlike the work-order run, the database does the grouping here, per customer and kind.
    sql += " group by Kelvora.CUST, VENDERAC.KIND ";
    return connection_.query(sql.text, sql.params);
}

db::Recordset CustomerCategorySource::readRow(const db::Value& customer)
{
    // The text depends only on the criteria and settings this source holds, with the customer as a
    // parameter. The statement prepared at the first call therefore fits every later customer.
    const SqlText sql = customerCategoryStatement(customer, criteria_, settings_);
    if (!row_) row_.emplace(connection_.prepare(sql.text));
    return row_->query(sql.params);
}

namespace {

CategorySourceWrapper& sourceWrapper()
{
    // One wrapper for the whole process, empty until setCategorySourceWrapper is called.
    static CategorySourceWrapper wrapper;
    return wrapper;
}

}  // namespace

void setCategorySourceWrapper(CategorySourceWrapper wrapper) { sourceWrapper() = std::move(wrapper); }

std::unique_ptr<CategorySource> installedCategorySource(std::unique_ptr<CategorySource> source)
{
    // An empty std::function tests false, so without a wrapper the source is returned as given.
    if (const CategorySourceWrapper& wrap = sourceWrapper()) return wrap(std::move(source));
    return source;
}

RunCategoryCosts RunCategoryCosts::read(CategorySource& source, const std::vector<db::Value>& keys)
{
    RunCategoryCosts costs;
    // Any exception, whether from the run's read or while walking its rows, discards the amounts
    // gathered so far and falls back to readRowByRow.
    try {
        const db::Recordset rows = source.readRun();
        const int key = rows.fieldIndex("ROWKEY");
        const int kind = rows.fieldIndex("KIND");
        const int amount = rows.fieldIndex("金額");
        for (int row = 0; row < rows.recordCount(); ++row) {
            const db::Value& k = rows.at(row, key);
            if (k.isNull()) continue;   // a null key matches no row
            // operator[] creates an empty optional on a key's first row, and emplace turns it into
            // empty amounts. So no key filed here reads as failed. A key with no payables gets no
            // entry, and find gives the shared empty amounts.
            std::optional<CategoryAmounts>& a = costs.amounts_[db::keyOf(k)];
            if (!a) a.emplace();
            a->add(rows.at(row, kind), rows.at(row, amount).toNumber());
        }
        return costs;
    } catch (...) {
        // The whole run could not be read at once: row by row.
    }
    return readRowByRow(source, keys);
}

RunCategoryCosts RunCategoryCosts::readRowByRow(CategorySource& source, const std::vector<db::Value>& keys)
{
    RunCategoryCosts costs;
    for (const db::Value& key : keys) {
        // Null keys are skipped and get no entry, as in read.
        if (key.isNull()) continue;
        std::optional<CategoryAmounts> amounts;
        try {
            // Amounts are built inside the try, so a read that throws half way leaves no partial
            // sums. They are reset to an empty optional, which find reports as nullptr.
            amounts.emplace();
            amounts->addRows(source.readRow(key));
        } catch (...) {
            amounts.reset();
            // Every failure is counted; only the first keeps its key and error.
            if (costs.failures_.count++ == 0) {
                costs.failures_.firstKey = key;
                costs.failures_.firstError = std::current_exception();
            }
        }
        // Two keys with the same keyOf share one entry, and the later read's result replaces the
        // earlier one.
        costs.amounts_.insert_or_assign(db::keyOf(key), std::move(amounts));
    }
    return costs;
}

const CategoryAmounts* RunCategoryCosts::find(const db::Value& key) const
{
    // The empty amounts are static, so the returned pointer stays valid after this object is gone.
    static const CategoryAmounts none;
    if (key.isNull()) return &none;
    const auto it = amounts_.find(db::keyOf(key));
    if (it == amounts_.end()) return &none;
    return it->second ? &*it->second : nullptr;
}

std::string CategoryReadFailures::firstCause() const
{
    if (!firstError) return {};
    try {
        // Rethrowing recovers the stored exception's type; the handlers are tried in order,
        // db::DbError first.
        std::rethrow_exception(firstError);
    } catch (const db::DbError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

QString categoryReadFailureText(const CategoryReadFailures& failed, CategoryRows rows)
{
    const QString count = QString::number(failed.count);
    const bool workOrders = rows == CategoryRows::WorkOrders;
    const QString what = workOrders ? QStringLiteral("張工單") : QStringLiteral("位客戶");
    const QString sentence =
        QStringLiteral("有 ") + count + QStringLiteral(" ") + what + QStringLiteral("的分項成本無法讀取，其分項金額空白！");
    // With no stored error, only the count sentence is shown.
    if (!failed.firstError) return sentence;
    if (failed.firstKey.isNull()) {   // no row at fault (the connection failed)
        try {
            // Rethrown so that failures::currentFailureText runs inside the handler of that very
            // error.
            std::rethrow_exception(failed.firstError);
        } catch (...) {
            return failures::withDetail(sentence, failures::currentFailureText());
        }
    }
    // The failed row is named by its kind and the key's stored text; the third member is left
    // empty.
    const failures::FailedRow first{workOrders ? failures::RowKind::WorkOrder : failures::RowKind::Customer,
                                    failed.firstKey.toStoredText(), {}};
    return failures::withDetail(sentence, failures::failureText(failures::RowFailure(first, failed.firstError)));
}

void showCategoryReadFailures(const CategoryReadFailures& failures, CategoryRows rows)
{
    // Nothing is shown when no row failed.
    if (failures.count == 0) return;
    ui::UserMessages::current().show(categoryReadFailureText(failures, rows), ui::MessageIcon::Critical,
                                     QString::fromUtf8(kPrintErrorTitle));
}

}  // namespace kelvora::query
