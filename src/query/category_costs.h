#pragma once
// The category amounts of a run's rows, read before the rows print: of each
// work order of the cost list by category and of tables three and
// three-one, or of each customer of the customer summary by category.
//
// One statement reads the whole run: the payables of the run's work orders,
// summed per work order and category as they are read, or the customers'
// payables grouped per customer and kind. When it fails, the run is read
// row by row with one prepared statement; a row whose read fails too is
// counted, and the first cause kept, so that the output can tell the user
// before it opens (its cells stay empty and add nothing to the totals).
//
// Keys are bound as read: a row's PO or CUST goes into the statement as the
// row holds it, its stored bytes and blanks included, and matches as the
// database compares it (without case); amounts are filed under db::keyOf. The per-row statements and the run's one select the
// same payables, so both give the same amounts.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/value.h"
#include "query/cost_categories.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::query {

// The payables by kind (KIND, 金額) of one customer's work orders of the
// selected kind, in the period and the work-order range, for a restricted
// user only of the work orders the user may see.
SqlText customerCategoryStatement(const db::Value& customer, const QueryCriteria& criteria,
                                  const startup::SharedValues& settings);

// Where the amounts of a run are read.
class CategorySource {
public:
    virtual ~CategorySource() = default;
    // The whole run at once: rows of ROWKEY (the row's PO or CUST), KIND, 金額,
    // each row's amounts summed per category.
    virtual db::Recordset readRun() = 0;
    // One row of the run: rows of KIND and 金額.
    virtual db::Recordset readRow(const db::Value& key) = 0;
};

// The work orders that `selectionClause` (the WHERE text of the run's
// selection over [Kelvora]) selects.
class WorkOrderCategorySource : public CategorySource {
public:
    WorkOrderCategorySource(db::Connection& connection, SqlText selectionClause);
    db::Recordset readRun() override;
    db::Recordset readRow(const db::Value& po) override;

private:
    db::Connection& connection_;
    SqlText selectionClause_;
    std::optional<db::Statement> row_;   // prepared at the first row read
};

// The customers of the customer summary, over the criteria and settings given.
class CustomerCategorySource : public CategorySource {
public:
    CustomerCategorySource(db::Connection& connection, const QueryCriteria& criteria,
                           const startup::SharedValues& settings);
    db::Recordset readRun() override;
    db::Recordset readRow(const db::Value& customer) override;

private:
    db::Connection& connection_;
    QueryCriteria criteria_;
    startup::SharedValues settings_;
    std::optional<db::Statement> row_;
};

// The source a run reads from: the one given, unless a test installed a
// wrapper around it (to make reads fail). Empty restores the default.
using CategorySourceWrapper = std::function<std::unique_ptr<CategorySource>(std::unique_ptr<CategorySource>)>;
void setCategorySourceWrapper(CategorySourceWrapper wrapper);
std::unique_ptr<CategorySource> installedCategorySource(std::unique_ptr<CategorySource> source);

// The rows whose amounts could not be read: how many, and the first of
// them with its error (a null key when no row was at fault: the reads
// could not begin).
struct CategoryReadFailures {
    int count = 0;
    db::Value firstKey;
    std::exception_ptr firstError;
    // The technical text of firstError ("" when there is none).
    std::string firstCause() const;
};

class RunCategoryCosts {
public:
    // Reads the amounts of the rows with these keys (in the run's order):
    // the read of the whole run, or row by row when it fails.
    static RunCategoryCosts read(CategorySource& source, const std::vector<db::Value>& keys);
    // The same, always row by row.
    static RunCategoryCosts readRowByRow(CategorySource& source, const std::vector<db::Value>& keys);

    // The amounts of the row with this key (none for a row without payables
    // or with a null key); nullptr when they could not be read.
    const CategoryAmounts* find(const db::Value& key) const;
    const CategoryReadFailures& failures() const { return failures_; }

private:
    std::unordered_map<std::string, std::optional<CategoryAmounts>> amounts_;   // by db::keyOf
    CategoryReadFailures failures_;
};

// What a run reads its category amounts for.
enum class CategoryRows { WorkOrders, Customers };

// "有 N 張工單的分項成本無法讀取，其分項金額空白！" (N 位客戶 for customers),
// then the first failed row's error as the failure texts tell it: its
// cause, the work order (or customer) on a line of its own, the detail.
QString categoryReadFailureText(const CategoryReadFailures& failures, CategoryRows rows);
// Shows that text (critical icon, titled "印表錯誤") when any row failed.
void showCategoryReadFailures(const CategoryReadFailures& failures, CategoryRows rows);

}  // namespace kelvora::query
