// A failure at one row of the data: the cause's sentence, the row (and the
// field where it is known) on the next line, then the cause's detail.
#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/failures/row_failure.h"
#include "platform/sheet/sheet_error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace kelvora::failures {
namespace {

// The text the user reads for what `action` throws.
QString textOf(const std::function<void()>& action)
{
    // Everything is caught, since the cases throw SheetError, DbError, standard exceptions and a
    // plain int, and each must reach the user's text through currentFailureText.
    try {
        action();
    } catch (...) {
        return currentFailureText();
    }
    // Records the miss; the empty QString returned then also fails the case's comparison.
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

TEST(RowFailure, TheRowAndFieldStandBetweenTheCauseAndItsDetail)
{
    // A work order whose key ends in a blank and whose field is not known.
    const FailedRow w07{RowKind::WorkOrder, "W07 ", {}};
    const auto tooLong = [] {
        // The detail is the length and the third argument is the technical account; only the
        // detail reaches the user's text, as the first case shows.
        throw sheet::SheetError(sheet::SheetError::Cause::TextTooLong, "40000", "a cell text of 40000 characters");
    };
    struct Case {
        const char* what;
        std::function<void()> action;
        QString text;
    };
    // Each expected text reads as the cause's sentence, then the row line unless the cause belongs
    // to the database as a whole, then the detail where there is one.
    const Case cases[] = {
        {"a field inside a row", [&] { atRow(w07, [&] { inField("DESC", tooLong); }); },
         QStringLiteral("有一格的文字超過Excel一格可存放的 32767 個字，無法轉檔！\n工單：「W07 」，欄位：DESC\n文字長度：40000 個字")},
        // A failure of the whole database is not the row's: no row line.
        {"the database busy at a customer",
         [] { atRow({RowKind::Customer, "C01", {}}, [] { throw db::DbError("database is locked", SQLITE_BUSY); }); },
         QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！\ndatabase is locked")},
        {"a table locked inside a field",
         [&] { atRow(w07, [] { inField("PO", [] { throw db::DbError("database table is locked", SQLITE_LOCKED); }); }); },
         QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！\ndatabase table is locked")},
        {"a missing column", [&] { atRow(w07, [] { throw db::DbError("no such column: KIND", SQLITE_ERROR); }); },
         QStringLiteral("資料庫中找不到欄位「KIND」，請通知系統管理員！\nno such column: KIND")},
        {"a full disk", [&] { atRow(w07, [] { throw db::DbError("database or disk is full", SQLITE_FULL); }); },
         QStringLiteral("資料庫所在的磁碟已滿，請清出磁碟空間後再試一次！\ndatabase or disk is full")},
        {"a read failure", [&] { atRow(w07, [] { throw db::DbError("disk I/O error", SQLITE_IOERR_READ); }); },
         QStringLiteral("讀寫資料庫檔案時發生錯誤，請確認網路或磁碟後再試一次！\ndisk I/O error")},
        {"a damaged file", [&] { atRow(w07, [] { throw db::DbError("database disk image is malformed", SQLITE_CORRUPT); }); },
         QStringLiteral("資料庫檔案不是可用的資料庫，或已經損壞，請通知系統管理員！\ndatabase disk image is malformed")},
        // The row's own value failed: the row is named.
        {"a value out of range",
         [&] { atRow(w07, [] { throw db::DbError("integer overflow", SQLITE_ERROR); }); },
         QStringLiteral("資料庫作業失敗，請通知系統管理員！\n工單：「W07 」\ninteger overflow")},
        {"the program's own sentence, without detail",
         [&] { atRow(w07, [] { throw std::runtime_error("金額超出可存放的範圍，無法寫入營業額總表。"); }); },
         QStringLiteral("金額超出可存放的範圍，無法寫入營業額總表。\n工單：「W07 」")},
        {"the innermost row counts",
         [&] { atRow(w07, [] { atRow({RowKind::WorkOrder, "W08", "CODE"}, [] { throw std::logic_error("bad"); }); }); },
         QStringLiteral("發生未預期的錯誤，請通知系統管理員！\n工單：W08，欄位：CODE\nbad")},
        {"something that is no exception", [&] { atRow(w07, [] { throw 42; }); },
         QStringLiteral("發生未預期的錯誤，請通知系統管理員！\n工單：「W07 」")},
        {"an empty number", [] { atRow({}, [] { throw std::logic_error("bad"); }); },
         QStringLiteral("發生未預期的錯誤，請通知系統管理員！\n工單：（空白）\nbad")},
        {"a number longer than a line",
         [] { atRow({RowKind::WorkOrder, std::string(45, 'W'), {}}, [] { throw std::logic_error("bad"); }); },
         QStringLiteral("發生未預期的錯誤，請通知系統管理員！\n工單：") + QString(40, QLatin1Char('W')) +
             QStringLiteral("…\nbad")},
    };
    for (const Case& c : cases) EXPECT_EQ(textOf(c.action), c.text) << c.what;

    // Two codes never read alike: a blank at an end shows between 「」, and
    // bytes that are not UTF-8 (Big5 from an older program) follow in hex.
    const struct {
        std::string stored;
        QString line;
    } codes[] = {
        {"W1151208", QStringLiteral("工單：W1151208")},
        {"W1151208 ", QStringLiteral("工單：「W1151208 」")},
        {" W1151208", QStringLiteral("工單：「 W1151208」")},
        {"W\xA4\xFD", QStringLiteral("工單：「W\uFFFD\uFFFD」(57 A4 FD)")},
        {"W\xA5\xFD", QStringLiteral("工單：「W\uFFFD\uFFFD」(57 A5 FD)")},
        {"W\xEF\xBF\xBD\xEF\xBF\xBD", QStringLiteral("工單：W\uFFFD\uFFFD")},
        {"W\xA4\xFD ", QStringLiteral("工單：「W\uFFFD\uFFFD 」(57 A4 FD 20)")},
        {"W07\n", QStringLiteral("工單：「W07?」(57 30 37 0A)")},
        {"", QStringLiteral("工單：（空白）")},
        {"  ", QStringLiteral("工單：「  」")},
        {"工單一", QStringLiteral("工單：工單一")},
    };
    for (const auto& c : codes) {
        // Every key goes through the same row kind and the same logic_error, so only the row line
        // differs between them.
        EXPECT_EQ(textOf([&] { atRow({RowKind::WorkOrder, c.stored, {}}, [] { throw std::logic_error("bad"); }); }),
                  QStringLiteral("發生未預期的錯誤，請通知系統管理員！\n") + c.line + QStringLiteral("\nbad"));
    }
    // rowLine builds the row line alone: the kind's label, the key quoted with its bytes in hex
    // because they are not UTF-8, then the field.
    EXPECT_EQ(rowLine({RowKind::Customer, "\xB4\xFA\xB8\xD5", "SNAME"}),
              QStringLiteral("客戶：「\uFFFD\uFFFD\uFFFD\uFFFD」(B4 FA B8 D5)，欄位：SNAME"));

    // The result of a row that does not fail comes through.
    EXPECT_EQ(atRow(w07, [] { return 7; }), 7);
    // The technical account keeps the row and the cause.
    try {
        // The failure reaches the catch as a RowFailure that atRow raises around the cause thrown
        // inside inField.
        atRow(w07, [&] { inField("DESC", tooLong); });
        ADD_FAILURE() << "nothing was thrown";
    } catch (const RowFailure& e) {
        // what() is the technical account: the row in English, the field, then the cause's own
        // technical account; the user's detail "40000" does not appear in it.
        EXPECT_STREQ(e.what(), "work order \"W07 \", field DESC: a cell text of 40000 characters");
        EXPECT_EQ(e.causeDescription(), "a cell text of 40000 characters");
        EXPECT_EQ(e.row().field, "DESC");
    }
    try {
        // A key whose stored bytes are not UTF-8.
        atRow({RowKind::WorkOrder, "W\xA4\xFD", {}}, [] { throw std::logic_error("bad"); });
    } catch (const RowFailure& e) {
        // In what() the key is read with replacement characters and its stored bytes follow in
        // hex, while row().key keeps the bytes exactly as they were given.
        EXPECT_STREQ(e.what(), "work order \"W\xEF\xBF\xBD\xEF\xBF\xBD\" (57 A4 FD): bad");
        EXPECT_EQ(e.row().key, "W\xA4\xFD");
    }
}

}  // namespace
}  // namespace kelvora::failures
