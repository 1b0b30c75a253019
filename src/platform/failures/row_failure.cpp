/*
 * Builds and tells failures tied to one row of the data. The constructor keeps the row and the
 * caught exception, and forms an English what() from the key, the field and the cause. failureText
 * rethrows the kept cause to pick its text, then puts the row line from rowLine and codeAsRead
 * between the cause's sentence and its detail. rowFailureAt runs in atRow's catch block. It gives
 * an inner keyless RowFailure from inField the outer row's kind and key, reusing the inner cause
 * rather than nesting one RowFailure in another.
 */
#include "platform/failures/row_failure.h"

#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/values/utf8_text.h"

#include <algorithm>

namespace kelvora::failures {

namespace {

// Keys are outside input: a key longer than this is cut, with "…", and so
// are the bytes shown in hex.
constexpr qsizetype kShownKeyLength = 40;
// This caps the raw bytes hexOf shows, while the length above counts QString units in codeAsRead;
// a 41-byte key shows 40 hex pairs and then " …".
constexpr std::size_t kShownKeyBytes = 40;

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The bytes of a code in hex, "57 A4 FD".
QString hexOf(const std::string& bytes)
{
    QString hex;
    const std::size_t shown = std::min(bytes.size(), kShownKeyBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) hex += QLatin1Char(' ');
        // Each byte becomes two upper-case digits padded with zero, so 0x7 reads "07".
        hex += QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0')).toUpper();
    }
    if (shown < bytes.size()) hex += QStringLiteral(" …");
    return hex;
}

// The what() text: the kind, the key made sound UTF-8, its hex only when the stored bytes are not
// UTF-8, then the field and the cause, as in work order "W07", field DESC: <cause>.
std::string describe(const FailedRow& row, const std::string& cause)
{
    std::string text = row.kind == RowKind::Customer ? "customer " : "work order ";
    text += "\"" + values::soundUtf8(row.key) + "\"";
    if (!values::isUtf8(row.key)) text += " (" + hexOf(row.key).toStdString() + ")";
    if (!row.field.empty()) text += ", field " + row.field;
    return text + ": " + cause;
}

// The constructor calls this while building its base, before cause_ is set, so it reads the
// argument; a cause holding no std::exception gets a fixed text.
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

QString codeAsRead(const std::string& stored)
{
    if (stored.empty()) return QStringLiteral("（空白）");
    // Set for a key that is not UTF-8 and also for any control character found below, since either
    // makes the code read like another.
    bool otherBytes = !values::isUtf8(stored);
    std::string shown = values::soundUtf8(stored);
    for (char& c : shown) {
        if (!isControl(static_cast<unsigned char>(c))) continue;
        c = '?';   // a line break or tab in a code would hide it
        otherBytes = true;
    }
    QString code = QString::fromStdString(shown);
    // The cut is measured after the sound conversion, in UTF-16 units, so a 50-unit code shows 40
    // and "…".
    if (code.size() > kShownKeyLength) code = code.left(kShownKeyLength) + QStringLiteral("…");
    // This tests the stored bytes; the early return for an empty key keeps front() and back()
    // valid.
    const bool blankAtAnEnd = stored.front() == ' ' || stored.back() == ' ';
    if (!otherBytes && !blankAtAnEnd) return code;
    code = QStringLiteral("「") + code + QStringLiteral("」");
    // The hex is of the stored bytes, not of the shown ones, so replaced bytes stay visible.
    if (otherBytes) code += QLatin1Char('(') + hexOf(stored) + QLatin1Char(')');
    return code;
}

QString rowLine(const FailedRow& row)
{
    const QString key = codeAsRead(row.key);
    QString line = (row.kind == RowKind::Customer ? QStringLiteral("客戶：") : QStringLiteral("工單：")) + key;
    if (!row.field.empty()) line += QStringLiteral("，欄位：") + QString::fromStdString(row.field);
    return line;
}

QString failureText(const RowFailure& failure)
{
    QString cause;
    // Any cause that is not a DbError is blamed on the row.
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
    // The text is split at its first line break: "A\nB" becomes "A\n<row line>\nB", and "A" alone
    // becomes "A\n<row line>".
    const qsizetype end = cause.indexOf(QLatin1Char('\n'));
    const QString sentence = end < 0 ? cause : cause.left(end);
    const QString detail = end < 0 ? QString() : cause.mid(end + 1);
    return withDetail(sentence + QLatin1Char('\n') + rowLine(failure.row()), detail);
}

namespace detail {

// The bare throw rethrows the exception being handled, so this is valid only inside a catch block.
RowFailure rowFailureAt(const FailedRow& row)
{
    try {
        throw;
    } catch (const RowFailure& inner) {
        // An inner failure that already names a key is returned as is, so the innermost atRow's
        // row wins.
        if (!inner.row().key.empty()) return inner;
        FailedRow named = row;
        // The outer row's own field comes first; the inner field fills it only when it has none.
        if (named.field.empty()) named.field = inner.row().field;
        return RowFailure(std::move(named), inner.cause());
    } catch (...) {
        return RowFailure(row, std::current_exception());
    }
}

}  // namespace detail

}  // namespace kelvora::failures
