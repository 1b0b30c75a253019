// What a user reads for a failure: database errors produced for real on a
// temporary database, told by their cause with SQLite's text on the next
// line; workbook errors by theirs; the program's own texts as they are.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/sheet/sheet_error.h"
#include "support/temp_database.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::failures {
namespace {

using db::Connection;
using db::DbError;

// The error the action throws; fails the test when it throws none.
DbError errorOf(const std::function<void()>& action)
{
    // Only a DbError is caught here; any other exception passes out of errorOf and fails the test
    // where it was thrown.
    try {
        action();
    } catch (const DbError& e) {
        return e;
    }
    // ADD_FAILURE records the miss without stopping the test, so an empty DbError is handed back
    // and the case's own checks still run against it and fail as well.
    ADD_FAILURE() << "no database error";
    return DbError("");
}

// Builds a connection string in the form the program reads, with the given file as its data source
// and a password, so a Connection can be pointed at a path other than the temporary database.
std::string connectionStringFor(const std::string& path)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=secret";
}

TEST(FailureTexts, DatabaseErrorsAreToldByTheirCauseWithTheDatabasesTextBelow)
{
    // One temporary database serves every case, and the cases run in order: the case that drops
    // COMPANY1 changes the database for each case after it.
    test::TempDatabase db;
    // Each case produces its error for real, or builds it directly, then names the cause causeOf
    // must find and the sentence failureText must put on the first line.
    struct Case {
        const char* what;
        std::function<DbError()> produce;
        DbCause cause;
        QString sentence;
    };
    const Case cases[] = {
        {"another workstation holds the write lock",
         [&] {
             Connection holder(db.connectionString());
             // The open transaction of holder is what the delete through mine runs into; both
             // connections live until the lambda returns, so the transaction is still open while
             // mine writes.
             holder.beginTrans();
             Connection mine(db.connectionString());
             sqlite3_busy_timeout(mine.handle(), 0);   // fail at once instead of waiting
             return errorOf([&] { mine.execute("delete from [營業額總表_暫存]"); });
         },
         DbCause::Busy, QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！")},
        {"a file that is no database",
         [&] {
             const std::string path = db.folder() + "/notes.mdb";
             // The file exists and holds only text, so opening it must fail because of what it
             // holds and not because it is absent.
             std::ofstream(path) << "這不是資料庫 — just some text that is long enough to be a header.....";
             // The Connection constructor itself throws, so the action is only the construction.
             return errorOf([&] { Connection c(connectionStringFor(path)); });
         },
         DbCause::NotADatabase, QStringLiteral("資料庫檔案不是可用的資料庫，或已經損壞，請通知系統管理員！")},
        {"a dropped table",
         [&] {
             // The table is dropped through db before a new Connection opens, and the query writes
             // it with brackets and a trailing blank, while the expected sentence names the table
             // bare.
             db.exec("drop table COMPANY1");
             Connection c(db.connectionString());
             return errorOf([&] { c.query("select * from [COMPANY1] "); });
         },
         DbCause::MissingTable, QStringLiteral("資料庫中找不到資料表「COMPANY1」，請通知系統管理員！")},
        {"a missing column",
         [&] {
             Connection c(db.connectionString());
             return errorOf([&] { c.query("select NOSUCH from [COMPANY]"); });
         },
         DbCause::MissingColumn, QStringLiteral("資料庫中找不到欄位「NOSUCH」，請通知系統管理員！")},
        {"a read-only database",
         [&] {
             // This case uses a database of its own, so the mode 0444 does not reach the shared
             // one that later cases still use.
             test::TempDatabase readOnly;
             ::chmod(readOnly.path().c_str(), 0444);
             Connection c(readOnly.connectionString());
             // The superuser writes any file: the database itself refuses then.
             if (::geteuid() == 0) c.execute("PRAGMA query_only = 1");
             return errorOf([&] { c.execute("insert into COMPANY (COMPANY) values ('甲')"); });
         },
         DbCause::ReadOnly, QStringLiteral("資料庫是唯讀的，無法寫入資料，請通知系統管理員！")},
        {"a full disk (the database may not grow)",
         [&] {
             Connection c(db.connectionString());
             const db::Recordset pages = c.query("PRAGMA page_count");
             // The page count read back becomes the limit, so the database may not grow by even
             // one page beyond what it holds now.
             c.execute("PRAGMA max_page_count = " + pages.at(0, 0).toText());
             return errorOf([&] {
                 // Fifty rows of 4000 bytes each need new pages; errorOf returns at the first
                 // insert that is refused.
                 for (int i = 0; i < 50; ++i)
                     c.execute("insert into COMPANY (COMPANY) values (?)", {std::string(4000, 'x')});
             });
         },
         DbCause::DiskFull, QStringLiteral("資料庫所在的磁碟已滿，請清出磁碟空間後再試一次！")},
        {"a read or write failure (injected)", [] { return DbError("disk I/O error", SQLITE_IOERR); },
         DbCause::InputOutput, QStringLiteral("讀寫資料庫檔案時發生錯誤，請確認網路或磁碟後再試一次！")},
        {"a database file that is not there",
         [&] { return errorOf([&] { Connection c(connectionStringFor(db.folder() + "/gone/TOLM.mdb")); }); },
         DbCause::CannotOpen, QStringLiteral("無法開啟資料庫檔案，請確認資料庫的位置！")},
        {"any other failure",
         [&] {
             Connection c(db.connectionString());
             return errorOf([&] { c.query("selec 1"); });
         },
         DbCause::Other, QStringLiteral("資料庫作業失敗，請通知系統管理員！")},
    };
    for (const Case& c : cases) {
        // produce runs inside the loop, so each case's setup happens only when its turn comes,
        // after the earlier cases have changed the database.
        const DbError error = c.produce();
        EXPECT_EQ(causeOf(error), c.cause) << c.what << ": " << error.description();
        const QStringList lines = failureText(error).split(QLatin1Char('\n'));
        // There must be exactly two lines, the sentence and then SQLite's text unchanged; ASSERT
        // ends the whole test at the first case that breaks this, so the remaining cases do not
        // run.
        ASSERT_EQ(lines.size(), 2) << c.what;
        EXPECT_EQ(lines[0], c.sentence) << c.what;
        EXPECT_EQ(lines[1], QString::fromStdString(error.description())) << c.what;
        // The password in the connection string must not reach the text the user reads.
        EXPECT_FALSE(lines[1].contains(QStringLiteral("secret"))) << c.what;
    }
}

TEST(FailureTexts, TheProgramsOwnDatabaseTextsAreShownAsTheyAre)
{
    // A DbError made from a text alone is the program's own sentence: failureText shows it
    // unchanged, with no second line.
    const DbError own("資料表 COMPANY 中沒有公司資料，請通知系統管理員！");
    EXPECT_EQ(failureText(own), QStringLiteral("資料表 COMPANY 中沒有公司資料，請通知系統管理員！"));
    // Through the general entry, as a window's catch-all meets it.
    EXPECT_EQ(failureText(static_cast<const std::exception&>(own)), failureText(own));
}

TEST(FailureTexts, WorkbookErrorsAreToldByTheirCause)
{
    using Cause = sheet::SheetError::Cause;
    struct Case {
        Cause cause;
        const char* detail;
        QString expected;
    };
    // The detail becomes the second line; for TextTooLong it is shown as a length line built from
    // the number rather than as the raw detail.
    const Case cases[] = {
        {Cause::NoFolder, "/x", QStringLiteral("存放Excel檔的資料夾不存在，請確認路徑！\n/x")},
        {Cause::FolderNotWritable, "/srv",
         QStringLiteral("無法在存放Excel檔的資料夾中寫入檔案，請選擇其他資料夾！\n/srv")},
        {Cause::NotAFile, "/tmp", QStringLiteral("這個路徑不是可以取代的檔案，請輸入其他檔名！\n/tmp")},
        {Cause::LinkInPath, "/srv/share/proj",
         QStringLiteral("存放Excel檔的路徑中有一個連結位於其他使用者也可寫入的資料夾中，請選擇其他資料夾！\n/srv/share/proj")},
        {Cause::FileReadOnly, "/x/a.xlsx",
         QStringLiteral("舊的Excel檔是唯讀的或正由其他程式使用，無法取代，請關閉該檔案或輸入其他檔名！\n/x/a.xlsx")},
        {Cause::TextTooLong, "40000",
         QStringLiteral("有一格的文字超過Excel一格可存放的 32767 個字，無法轉檔！\n文字長度：40000 個字")},
        {Cause::DiskFull, "/x/a.xlsx",
         QStringLiteral("磁碟已滿，無法寫入Excel檔，請清出磁碟空間後再試一次！\n/x/a.xlsx")},
        {Cause::WriteFailed, "/x/a.xlsx", QStringLiteral("無法寫入Excel檔，請再試一次！\n/x/a.xlsx")},
    };
    // The technical account passed as the third argument appears in none of the expected texts.
    for (const Case& c : cases)
        EXPECT_EQ(failureText(sheet::SheetError(c.cause, c.detail, "technical account")), c.expected);

    // A fault of the program: a sentence, the technical account below it.
    EXPECT_EQ(failureText(sheet::SheetError("bad cell address \"A0\"")),
              QStringLiteral("轉Excel檔時發生程式錯誤，請通知系統管理員！\nbad cell address \"A0\""));
    // The export's own text, such as a sheet that is full, as it is.
    EXPECT_EQ(failureText(sheet::SheetError("資料超過工作表的最後一列")), QStringLiteral("資料超過工作表的最後一列"));
}

// A runtime_error whose text is a Chinese sentence is shown as it is; a logic_error, and a
// runtime_error whose text is English around a Chinese path, get the general sentence with their
// text below it.
TEST(FailureTexts, OtherErrorsAndTheExceptionBeingHandled)
{
    EXPECT_EQ(failureText(std::runtime_error("金額超出可存放的範圍，無法寫入營業額總表。")),
              QStringLiteral("金額超出可存放的範圍，無法寫入營業額總表。"));
    EXPECT_EQ(failureText(std::logic_error("report has not run")),
              QStringLiteral("發生未預期的錯誤，請通知系統管理員！\nreport has not run"));
    // An English text that names a Chinese layout or path is still the
    // program's own, not a sentence for the user.
    EXPECT_EQ(failureText(std::logic_error("report 年度成本分析 has not run")),
              QStringLiteral("發生未預期的錯誤，請通知系統管理員！\nreport 年度成本分析 has not run"));
    EXPECT_EQ(failureText(std::runtime_error("cannot write the PDF file /tmp/報表.pdf: No space left on device")),
              QStringLiteral("發生未預期的錯誤，請通知系統管理員！\n"
                             "cannot write the PDF file /tmp/報表.pdf: No space left on device"));

    // currentFailureText is called inside catch (...), where it reads the exception being handled;
    // when nothing is thrown, an empty QString comes back, and no expected text equals it.
    auto handled = [](const std::function<void()>& thrower) {
        try {
            thrower();
        } catch (...) {
            return currentFailureText();
        }
        return QString();
    };
    // A DbError carrying SQLITE_BUSY gets the same sentence as the lock produced for real above,
    // with its own text below.
    EXPECT_EQ(handled([] { throw DbError("database is locked", SQLITE_BUSY); }),
              QStringLiteral("資料庫正由其他工作站使用中，請稍候再試一次！\ndatabase is locked"));
    // A thrown value that is not an exception gets the general sentence and no second line, since
    // it has no text to show.
    EXPECT_EQ(handled([] { throw 42; }), QStringLiteral("發生未預期的錯誤，請通知系統管理員！"));
}

}  // namespace
}  // namespace kelvora::failures
