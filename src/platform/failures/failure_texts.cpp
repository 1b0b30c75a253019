/*
 * Turns exceptions into texts for the user: a fixed sentence for the cause, then, on a new line,
 * the error's own text as detail. causeOf sorts a DbError by its SQLite result code and, for
 * SQLITE_ERROR, by its message. A SheetError is sorted by its own cause and a RowFailure goes to
 * its own overload. Any other exception's text is shown alone when it reads as a user text,
 * otherwise after a general sentence. currentFailureText applies this to the exception in flight.
 */
#include "platform/failures/failure_texts.h"

#include "platform/db/db_error.h"
#include "platform/failures/row_failure.h"
#include "platform/sheet/cell_area.h"
#include "platform/sheet/sheet_error.h"

#include <QList>
#include <sqlite3.h>

namespace kelvora::failures {

namespace {

QString u(const std::string& text) { return QString::fromStdString(text); }

// A text the program itself wrote for the user: its first line is Chinese
// (more CJK characters than Latin letters). The layers' and the libraries'
// own texts are English, also where they name a Chinese table, layout or
// path ("report 年度成本分析 has not run").
bool isUserText(const std::string& text)
{
    // Without a newline, find gives npos and substr takes the whole text.
    const QString firstLine = u(text.substr(0, text.find('\n')));
    int chinese = 0, latin = 0;
    for (const char32_t c : firstLine.toUcs4()) {
        // Every code point from U+2E80 up counts as Chinese. Digits, punctuation and other letters
        // count for neither side. "report 年度成本分析 has not run" gives 6 against 15, so it is not a
        // user text.
        if (c >= 0x2E80) ++chinese;
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ++latin;
    }
    // A tie counts as a user text, and a line with no character from U+2E80 up never does.
    return chinese > 0 && chinese >= latin;
}

// The name after "no such table: " or "no such column: " in SQLite's text.
QString nameAfter(const std::string& text, const std::string& lead)
{
    const std::size_t at = text.find(lead);
    // Without the lead the name is empty, and the sentence shows empty brackets.
    if (at == std::string::npos) return {};
    return u(text.substr(at + lead.size()));
}

constexpr const char* NoSuchTable = "no such table: ";
constexpr const char* NoSuchColumn = "no such column: ";

QString unexpected() { return QStringLiteral("發生未預期的錯誤，請通知系統管理員！"); }

}  // namespace

QString withDetail(const QString& sentence, const QString& detail)
{
    // An empty detail leaves the sentence alone, with no trailing newline.
    return detail.isEmpty() ? sentence : sentence + QLatin1Char('\n') + detail;
}

DbCause causeOf(const db::DbError& error)
{
    // The mask drops the extended part of a result code, so SQLITE_IOERR_READ (266) becomes 10,
    // SQLITE_IOERR. Code 0 carries no SQLite result and is taken as the program's own.
    switch (error.code() & 0xff) {
    case 0: return DbCause::Program;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbCause::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return DbCause::NotADatabase;
    case SQLITE_READONLY: return DbCause::ReadOnly;
    case SQLITE_FULL: return DbCause::DiskFull;
    case SQLITE_IOERR: return DbCause::InputOutput;
    case SQLITE_CANTOPEN: return DbCause::CannotOpen;
    case SQLITE_ERROR:
        if (error.description().find(NoSuchTable) != std::string::npos) return DbCause::MissingTable;
        // Recordset::field throws "no such column: " with SQLITE_ERROR for an unknown name, so it
        // lands here.
        if (error.description().find(NoSuchColumn) != std::string::npos) return DbCause::MissingColumn;
        return DbCause::Other;
    default: return DbCause::Other;
    }
}

bool isDatabaseWide(DbCause cause)
{
    switch (cause) {
    case DbCause::Busy:
    case DbCause::NotADatabase:
    case DbCause::MissingTable:
    case DbCause::MissingColumn:
    case DbCause::ReadOnly:
    case DbCause::DiskFull:
    case DbCause::InputOutput:
    case DbCause::CannotOpen: return true;
    case DbCause::Program:
    case DbCause::Other: return false;
    }
    return false;
}

QString failureText(const db::DbError& error)
{
    const QString detail = u(error.description());
    switch (causeOf(error)) {
    case DbCause::Busy:
        return withDetail(QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！"), detail);
    case DbCause::NotADatabase:
        return withDetail(QStringLiteral("資料庫檔案不是可用的資料庫，或已經損壞，請通知系統管理員！"), detail);
    case DbCause::MissingTable:
        return withDetail(QStringLiteral("資料庫中找不到資料表「%1」，請通知系統管理員！")
                              .arg(nameAfter(error.description(), NoSuchTable)),
                          detail);
    case DbCause::MissingColumn:
        return withDetail(QStringLiteral("資料庫中找不到欄位「%1」，請通知系統管理員！")
                              .arg(nameAfter(error.description(), NoSuchColumn)),
                          detail);
    case DbCause::ReadOnly:
        return withDetail(QStringLiteral("資料庫是唯讀的，無法寫入資料，請通知系統管理員！"), detail);
    case DbCause::DiskFull:
        return withDetail(QStringLiteral("資料庫所在的磁碟已滿，請清出磁碟空間後再試一次！"), detail);
    case DbCause::InputOutput:
        return withDetail(QStringLiteral("讀寫資料庫檔案時發生錯誤，請確認網路或磁碟後再試一次！"), detail);
    case DbCause::CannotOpen:
        return withDetail(QStringLiteral("無法開啟資料庫檔案，請確認資料庫的位置！"), detail);
    case DbCause::Program:
        // A Program error whose text reads as a user text, such as Recordset's messages with no
        // Latin letters, is shown alone, without a sentence before it.
        if (isUserText(error.description())) return detail;
        break;
    case DbCause::Other:
        break;
    }
    return withDetail(QStringLiteral("資料庫作業失敗，請通知系統管理員！"), detail);
}

QString failureText(const sheet::SheetError& error)
{
    using Cause = sheet::SheetError::Cause;
    const QString detail = u(error.detail());
    switch (error.cause()) {
    case Cause::NoFolder:
        return withDetail(QStringLiteral("存放Excel檔的資料夾不存在，請確認路徑！"), detail);
    case Cause::FolderNotWritable:
        return withDetail(QStringLiteral("無法在存放Excel檔的資料夾中寫入檔案，請選擇其他資料夾！"), detail);
    case Cause::NotAFile:
        return withDetail(QStringLiteral("這個路徑不是可以取代的檔案，請輸入其他檔名！"), detail);
    case Cause::LinkInPath:
        return withDetail(QStringLiteral("存放Excel檔的路徑中有一個連結位於其他使用者也可寫入的資料夾中，請選擇其他資料夾！"), detail);
    case Cause::NameTooLong:
        return withDetail(QStringLiteral("Excel檔的檔名超過資料夾允許的長度，請輸入較短的檔名！"), detail);
    case Cause::PathTooLong:
        return withDetail(QStringLiteral("Excel檔的路徑超過系統允許的長度，請選擇較短的路徑或檔名！"), detail);
    case Cause::FileReadOnly:
        return withDetail(QStringLiteral("舊的Excel檔是唯讀的或正由其他程式使用，無法取代，"
                                         "請關閉該檔案或輸入其他檔名！"),
                          detail);
    case Cause::TextTooLong:
        // The detail here is the text's length, shown in its own line after the limit.
        return withDetail(QStringLiteral("有一格的文字超過Excel一格可存放的 %1 個字，無法轉檔！")
                              .arg(sheet::kMaxTextLength),
                          QStringLiteral("文字長度：%1 個字").arg(detail));
    case Cause::DiskFull:
        return withDetail(QStringLiteral("磁碟已滿，無法寫入Excel檔，請清出磁碟空間後再試一次！"), detail);
    case Cause::WriteFailed:
        return withDetail(QStringLiteral("無法寫入Excel檔，請再試一次！"), detail);
    case Cause::Other:
        break;
    }
    // Cause::Other falls through to here, where description() replaces detail().
    if (isUserText(error.description())) return u(error.description());
    return withDetail(QStringLiteral("轉Excel檔時發生程式錯誤，請通知系統管理員！"), u(error.description()));
}

QString failureText(const std::exception& error)
{
    // RowFailure is tested first, so its overload wins whatever other class it derives from.
    if (const auto* rowFailure = dynamic_cast<const RowFailure*>(&error)) return failureText(*rowFailure);
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error)) return failureText(*dbError);
    if (const auto* sheetError = dynamic_cast<const sheet::SheetError*>(&error)) return failureText(*sheetError);
    const std::string text = error.what();
    if (isUserText(text)) return u(text);
    return withDetail(unexpected(), u(text));
}

QString currentFailureText()
{
    try {
        // It must run inside a catch block; with no exception in flight, a bare throw calls
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        return failureText(e);
    } catch (...) {
        // An exception not derived from std::exception has no text, so only the general sentence
        // is shown.
        return unexpected();
    }
}

}  // namespace kelvora::failures
