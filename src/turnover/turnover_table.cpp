#include "turnover/turnover_table.h"

#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "platform/values/value_text.h"
#include "turnover/turnover_statements.h"
#include "turnover/whole_thousands.h"

#include <stdexcept>

namespace kelvora::turnover {

namespace {

// Characters of a UTF-8 text (not bytes).
std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes one month of the sums into its year's row.
void writeMonth(db::Connection& connection, const db::Recordset& sums)
{
    const std::string year = values::trimBlanks(sums.text("年度"));
    const std::string month = monthSuffix(sums.text("年月"));
    const double sales = wholeThousands(sums.field("金額"));
    const double cost = wholeThousands(sums.field("成本"));
    const double profit = wholeThousands(sums.field("毛利"));

    const db::Recordset row =
        connection.query("select top 1 * from [營業額總表_暫存] where 年度 = ?", {year});
    if (row.recordCount() == 0)
        connection.execute("insert into [營業額總表_暫存] (年度) values (?)", {year});
    // The column names come from a month checked to be 01 to 12.
    connection.execute("update [營業額總表_暫存] set P" + month + " = ?, C" + month + " = ?, Q" + month +
                           " = ? where 年度 = ?",
                       {sales, cost, profit, year});
}

}  // namespace

std::string monthSuffix(const std::string& yearMonth)
{
    const std::string text = values::trimBlanks(yearMonth);
    bool valid = characterCount(text) == 5 && text.size() == 5;
    if (valid) {
        const char tens = text[3], ones = text[4];
        valid = isDigit(tens) && isDigit(ones);
        const int month = (tens - '0') * 10 + (ones - '0');
        valid = valid && month >= 1 && month <= 12;
    }
    if (!valid)
        throw std::runtime_error("年月「" + text + "」不是有效的年月（五個字元，月份為 01 至 12），無法寫入營業額總表。");
    return text.substr(3, 2);
}

namespace {

constexpr std::size_t kNamedWorkOrders = 5;

// "請更正這些工單的日期：A、B、C、D、E 等，另有 12 張" : the work orders that
// hold a 年月, the first few by number, then how many more.
std::string workOrdersToCorrect(db::Connection& connection, const query::QueryCriteria& criteria,
                                const startup::SharedValues& settings, const std::string& yearMonth)
{
    const query::SqlText sql = workOrdersOfYearMonthStatement(criteria, settings, yearMonth);
    db::Recordset orders = connection.query(sql.text, sql.params);
    std::string text;
    std::size_t count = 0;
    for (orders.moveFirst(); !orders.eof(); orders.moveNext(), ++count) {
        if (count >= kNamedWorkOrders) continue;
        if (count > 0) text += "、";
        text += values::trimBlanks(orders.text("PO"));
    }
    if (count == 0) return {};
    text = "請更正這些工單的日期：" + text;
    if (count > kNamedWorkOrders) text += " 等，另有 " + std::to_string(count - kNamedWorkOrders) + " 張";
    return text;
}

}  // namespace

void rebuildTurnoverTable(db::Connection& connection, const query::QueryCriteria& criteria,
                          const startup::SharedValues& settings)
{
    connection.execute("delete from [營業額總表_暫存] ");

    const query::SqlText zeroRows = zeroRowsStatement(criteria, settings);
    connection.execute(zeroRows.text, zeroRows.params);

    // Every sum is read before the first write.
    const query::SqlText sumsSql = monthlySumsStatement(criteria, settings);
    db::Recordset sums = connection.query(sumsSql.text, sumsSql.params);
    for (sums.moveFirst(); !sums.eof(); sums.moveNext()) {
        try {
            monthSuffix(sums.text("年月"));
        } catch (const std::runtime_error& bad) {
            // Tell the user which work orders to correct.
            const std::string orders = workOrdersToCorrect(connection, criteria, settings, sums.text("年月"));
            throw std::runtime_error(orders.empty() ? std::string(bad.what()) : bad.what() + ("\n" + orders));
        }
        writeMonth(connection, sums);
    }
}

std::optional<db::Recordset> RebuildTurnoverRows(const query::QueryCriteria& criteria,
                                                 const startup::SharedValues& settings)
{
    ui::WaitCursor wait;
    // A connection or transaction that cannot start reaches the caller with
    // its own cause; nothing has been changed then.
    db::Connection connection(settings.ConnectionString);
    connection.beginTrans();
    QString failure;
    try {
        rebuildTurnoverTable(connection, criteria, settings);
        // Read while the write lock is still held: no other rebuild can
        // come between.
        db::Recordset rows = connection.query(kTurnoverRowsStatement);
        connection.commitTrans();
        connection.close();
        return rows;
    } catch (...) {
        failure = failures::currentFailureText();
    }
    // Rolled back before the message shows, so the table is free again and
    // keeps the contents of the last committed rebuild.
    try {
        if (connection.inTransaction()) connection.rollbackTrans();
    } catch (...) {
        // Closing the connection below discards the transaction in any case.
    }
    connection.close();
    wait.restore();
    ui::UserMessages::current().show(failure, ui::MessageIcon::Critical, QString::fromUtf8(kRebuildErrorTitle));
    return std::nullopt;
}

bool FillTurnoverTable(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    return RebuildTurnoverRows(criteria, settings).has_value();
}


}  // namespace kelvora::turnover
