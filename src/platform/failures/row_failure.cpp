#include "platform/failures/row_failure.h"

#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"

namespace kelvora::failures {

namespace {

// Keys are outside input: a key longer than this is cut, with "…".
constexpr qsizetype kShownKeyLength = 40;

std::string describe(const FailedRow& row, const std::string& cause)
{
    std::string text = row.kind == RowKind::Customer ? "customer " : "work order ";
    text += "\"" + row.key + "\"";
    if (!row.field.empty()) text += ", field " + row.field;
    return text + ": " + cause;
}

std::string whatOf(const std::exception_ptr& cause)
{
    try {
        std::rethrow_exception(cause);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

RowFailure::RowFailure(FailedRow row, std::exception_ptr cause)
    : std::runtime_error(describe(row, whatOf(cause))), row_(std::move(row)), cause_(std::move(cause))
{
}

std::string RowFailure::causeDescription() const { return whatOf(cause_); }

QString rowLine(const FailedRow& row)
{
    QString key = QString::fromStdString(row.key);
    if (key.size() > kShownKeyLength) key = key.left(kShownKeyLength) + QStringLiteral("…");
    if (key.trimmed().isEmpty()) key = QStringLiteral("（空白）");
    QString line = (row.kind == RowKind::Customer ? QStringLiteral("客戶：") : QStringLiteral("工單：")) + key;
    if (!row.field.empty()) line += QStringLiteral("，欄位：") + QString::fromStdString(row.field);
    return line;
}

QString failureText(const RowFailure& failure)
{
    QString cause;
    bool ofTheRow = true;
    try {
        std::rethrow_exception(failure.cause());
    } catch (const db::DbError& e) {
        // The database as a whole failed (another workstation holds it, a
        // column is missing ...): the row it happened at is not to blame.
        ofTheRow = !isDatabaseWide(causeOf(e));
        cause = failureText(e);
    } catch (...) {
        cause = currentFailureText();
    }
    if (!ofTheRow) return cause;
    const qsizetype end = cause.indexOf(QLatin1Char('\n'));
    const QString sentence = end < 0 ? cause : cause.left(end);
    const QString detail = end < 0 ? QString() : cause.mid(end + 1);
    return withDetail(sentence + QLatin1Char('\n') + rowLine(failure.row()), detail);
}

namespace detail {

RowFailure rowFailureAt(const FailedRow& row)
{
    try {
        throw;
    } catch (const RowFailure& inner) {
        if (!inner.row().key.empty()) return inner;
        FailedRow named = row;
        if (named.field.empty()) named.field = inner.row().field;
        return RowFailure(std::move(named), inner.cause());
    } catch (...) {
        return RowFailure(row, std::current_exception());
    }
}

}  // namespace detail

}  // namespace kelvora::failures
