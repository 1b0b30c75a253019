// Tables five and two exported by the user into every folder an office
// saves into (tests/support/office_folders.h: local folders of the user's,
// a group share, a sticky folder, exFAT and NTFS disks through FUSE, a
// share-like view, a full tmpfs, a read-only mount), each run a process of
// the user's own identity; the message she sees, the workbooks read back
// by the spreadsheet reader, an old one replaced, nothing of the save left.
#include "excel/export_fixture.h"
#include "excel/export_run.h"
#include "excel/export_table_two.h"
#include "excel/saved_workbook.h"
#include "excel/table_five.h"
#include "excel/table_two_fixture.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "support/office_folders.h"
#include "support/temp_database.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace kelvora::excel {
namespace {

namespace fs = std::filesystem;
using namespace kelvora::test::office;

// Everything the tests need per table: the file name it is saved as, the reset that readies the
// shared settings for it, the export call, and the cell whose value the read-back expects to be
// W0001, the first work order inserted in SetUp.
struct Table {
    const char* file;
    void (*reset)();
    ExportOutcome (*exportTable)(ExportState&);
    const char* firstOrderCell;
};
// Captureless lambdas convert to the plain function-pointer type of exportTable, so both exports
// fit the same field.
const Table kTableFive{"成本分析一覽表-1131214.xlsx", test::resetForBriefList,
                       [](ExportState& s) { return ExportTable5(s); }, "A6"};
const Table kTableTwo{"成本分析表-1131214.xlsx", test::resetForCostList1,
                      [](ExportState& s) { return ExportTable2(s); }, "B4"};

// Carries what the user's process produced back to the test, since the recorded messages live in
// that other process.
struct Shown {
    int outcome = -1;   // ExportOutcome, -1 when the process failed
    QString title, text;   // of the last message box
};

// One instance per Folder value; SetUp builds that office folder and a database holding two work
// orders, and every export then runs under the user's identity.
class OfficeDisks : public ::testing::TestWithParam<Folder> {
protected:
    void SetUp() override
    {
        work = newWorkFolder();
        ASSERT_FALSE(work.empty());
        office = std::make_unique<OfficeFolder>(GetParam(), work);
        // A folder kind that cannot be built on this machine is skipped with the reason it gives,
        // not failed.
        if (!office->ready()) GTEST_SKIP() << nameOf(GetParam()) << ": " << office->why;
        // W0001 sells 1000 at a cost of 750 and W0002 sells 100 at a cost of 1000, both for
        // customer C1 and employee E1.
        db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲');"
                "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');"
                "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], QTY, PRICE, AMT1, COST, FDATE, "
                "  發票號碼, REM) values "
                "('W0001', '一般', '1131201', 'C1', '', 'E1', '月曆', 5000, 1.25, 1000, 750, '', '0012', ''),"
                "('W0002', '一般', '1131202', 'C1', '', 'E1', '卡片', 3, 10, 100, 1000, '', '', '');");
        // The user's process reads the database too.
        fs::permissions(db.folder(), fs::perms::all);
        // The database file is opened by a process running as kUser, so its folder and the file
        // itself are opened to all users.
        fs::permissions(db.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        // at is where exports are written; prepared is where the old workbook is put before a run.
        at = office->at;
        // A read-only mount refuses the old workbook through at, so it goes in through
        // office->writable, and the tests read it back through at.
        prepared = office->readOnly() ? office->writable : at;
    }
    void TearDown() override
    {
        // The OfficeFolder was built on work, so it is dropped before work is deleted.
        office.reset();
        // Clears the process-wide criteria and startup settings so the next parameter begins from
        // their defaults.
        query::resetCriteria();
        startup::resetShared();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // The export run as the user's own process: what it showed last.
    Shown exportAsUser(const Table& table, const fs::path& path) const
    {
        // The child writes the last message into this pipe; its return value can only carry the
        // outcome.
        int channel[2];
        // Without a pipe the default Shown is returned, with outcome -1.
        if (::pipe(channel) != 0) return {};
        const int outcome = runAs(kUser, office->umask(), [&] {
            ::close(channel[0]);
            // Message boxes are recorded instead of shown, inside the user's process.
            ui::ScopedRecordedMessages messages;
            table.reset();
            startup::shared().ConnectionString = db.connectionString();
            ExportState state;
            state.ExcelFilePath = path.string();
            // The ExportOutcome travels back as runAs's int result.
            const int result = static_cast<int>(table.exportTable(state));
            // Title and text are joined by one newline; nothing is written when no message was
            // shown.
            const QByteArray shown = messages.messages.empty()
                                         ? QByteArray()
                                         : (messages.messages.back().title + QChar(u'\n') +
                                            messages.messages.back().text).toUtf8();
            (void)!::write(channel[1], shown.data(), static_cast<std::size_t>(shown.size()));
            return result;
        });
        ::close(channel[1]);
        // The parent's write end is already closed, so read() returns 0 once the child's end
        // closes and the loop ends.
        QByteArray shown;
        char buffer[4096];
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
        ::close(channel[0]);
        const QString text = QString::fromUtf8(shown);
        // Only the first newline splits: the text may hold more, such as a message followed by a
        // folder on its own line.
        const qsizetype cut = text.indexOf(u'\n');
        // With no newline, left(-1) gives the whole string as the title and the text is empty.
        return {outcome, text.left(cut), cut < 0 ? QString() : text.mid(cut + 1)};
    }
    void userWritesOld(const fs::path& path) const
    {
        // The old workbook is written by the user, so the export must replace a file the user
        // owns; runAs yields 0 only when the file exists.
        ASSERT_EQ(runAs(kUser, office->umask(), [&] {
                      test::writeOldWorkbook(path.string());
                      return fs::exists(path) ? 0 : 1;
                  }),
                  0);
    }
    void expectSavedAndReadBack(const Table& table, const fs::path& path, const Shown& shown) const
    {
        // Stops this helper only; an outcome other than Written shows the message text.
        ASSERT_EQ(shown.outcome, static_cast<int>(ExportOutcome::Written)) << shown.text.toStdString();
        EXPECT_EQ(shown.title, QStringLiteral("轉Excel成功"));
        // readWorkbook returns an empty object when the reader fails, so the cell check then fails
        // instead of crashing.
        const QJsonObject cells = test::readWorkbook(path.string()).value(QStringLiteral("cells")).toObject();
        EXPECT_EQ(cells.value(QString::fromLatin1(table.firstOrderCell)).toObject().value(QStringLiteral("value")).toString(),
                  QStringLiteral("W0001"));
    }
    // Fails on any entry of at whose name begins with '.', which is how leftovers of a save are
    // detected here.
    void expectNothingLeft() const
    {
        for (const auto& e : fs::directory_iterator(at))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }

    fs::path work, at, prepared;
    std::unique_ptr<OfficeFolder> office;
    kelvora::test::TempDatabase db;
    // Fixed at 2024-12-14, year 113 in the dates the tables print, which is why both file names
    // end in 1131214.
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
};

TEST_P(OfficeDisks, TablesFiveAndTwoAreSavedOverOldOnesAndReadBack)
{
    for (const Table* table : {&kTableFive, &kTableTwo}) {
        SCOPED_TRACE(table->file);
        userWritesOld(prepared / table->file);
        const Shown shown = exportAsUser(*table, at / table->file);
        // On a read-only mount the message names the folder at, not the file, and the old workbook
        // must survive.
        if (office->readOnly()) {
            EXPECT_EQ(shown.outcome, static_cast<int>(ExportOutcome::Failed));
            EXPECT_EQ(shown.text, QStringLiteral("無法在存放Excel檔的資料夾中寫入檔案，請選擇其他資料夾！\n") +
                                      QString::fromStdString(at.string()));
            EXPECT_EQ(test::readFile(at / table->file), "old workbook");
        } else {
            expectSavedAndReadBack(*table, at / table->file, shown);
        }
    }
    // Checked once, after both tables have been saved over their old workbooks.
    expectNothingLeft();
}

// The folders where a colleague may put a link.
class ColleagueLinks : public OfficeDisks {};

// A colleague links at/Excel to the folder of a private file; exporting to at/Excel/<that file's
// name> must be refused, naming the link, and must leave the private file as it was.
TEST_P(ColleagueLinks, AColleaguesLinkInThePathIsRefusedByTheRule)
{
    const fs::path secret = makePrivateFile(work);
    ASSERT_EQ(runAs(kColleague, 022,
                    [&] { return ::symlink(secret.parent_path().c_str(), (at / "Excel").c_str()) == 0 ? 0 : 1; }),
              0);
    // The path reaches the private file only through the colleague's link.
    const Shown shown = exportAsUser(kTableFive, at / "Excel" / secret.filename());
    EXPECT_EQ(shown.outcome, static_cast<int>(ExportOutcome::Failed));
    EXPECT_EQ(shown.text,
              QStringLiteral("存放Excel檔的路徑中有一個連結位於其他使用者也可寫入的資料夾中，請選擇其他資料夾！\n") +
                  QString::fromStdString((at / "Excel").string()));
    EXPECT_EQ(test::readFile(secret), "private figures");
    expectNothingLeft();
}

// The disks whose names are counted in UTF-16 units.
class LongNames : public OfficeDisks {};

// Each 表 is 3 bytes in UTF-8 but one UTF-16 unit, so the name is 290 bytes yet only 100 units.
TEST_P(LongNames, ANameOfNinetyFiveChineseCharactersIsSaved)
{
    std::string name;
    for (int i = 0; i < 95; ++i) name += "表";
    name += ".xlsx";
    for (const Table* table : {&kTableFive, &kTableTwo}) {
        SCOPED_TRACE(table->file);
        expectSavedAndReadBack(*table, at / name, exportAsUser(*table, at / name));
    }
    expectNothingLeft();
}

class FullDisk : public OfficeDisks {};

// The disk is filled after the old workbook is in place; the failed export must name the file,
// keep the old content and leave nothing behind, and the export after free() must succeed.
TEST_P(FullDisk, AFullDiskIsToldThenARetryAfterFreeingSpaceSaves)
{
    for (const Table* table : {&kTableFive, &kTableTwo}) {
        SCOPED_TRACE(table->file);
        userWritesOld(at / table->file);
        office->fill();
        const Shown full = exportAsUser(*table, at / table->file);
        EXPECT_EQ(full.outcome, static_cast<int>(ExportOutcome::Failed));
        EXPECT_EQ(full.text, QStringLiteral("磁碟已滿，無法寫入Excel檔，請清出磁碟空間後再試一次！\n") +
                                 QString::fromStdString((at / table->file).string()));
        EXPECT_EQ(test::readFile(at / table->file), "old workbook");
        // Checked right after the failure as well, before the retry.
        expectNothingLeft();
        office->free();
        expectSavedAndReadBack(*table, at / table->file, exportAsUser(*table, at / table->file));
    }
    expectNothingLeft();
}

// Names each instance after its folder.
std::string rowName(const ::testing::TestParamInfo<Folder>& info) { return nameOf(info.param); }

// OfficeDisks runs over every folder, and the subclasses each run over the folders their test
// concerns.
INSTANTIATE_TEST_SUITE_P(Rows, OfficeDisks, ::testing::ValuesIn(kAllFolders), rowName);
// The folders where kColleague can create the link.
INSTANTIATE_TEST_SUITE_P(Rows, ColleagueLinks,
                         ::testing::Values(Folder::GroupShare, Folder::Sticky, Folder::NtfsOpen, Folder::SharedView),
                         rowName);
INSTANTIATE_TEST_SUITE_P(Rows, LongNames,
                         ::testing::Values(Folder::ExfatOwn, Folder::ExfatOpen, Folder::NtfsOwn, Folder::NtfsOpen),
                         rowName);
INSTANTIATE_TEST_SUITE_P(Rows, FullDisk, ::testing::Values(Folder::FullTmpfs), rowName);

}  // namespace
}  // namespace kelvora::excel
