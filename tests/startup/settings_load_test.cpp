// The user and settings load against a fixture database.
#include "platform/db/connection.h"
#include "platform/ui/user_messages.h"
#include "startup/settings_load.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using kelvora::startup::LoadSystemSettings;
using kelvora::startup::SettingsLoadInputs;
using kelvora::startup::SharedValues;

namespace {

// Runs LoadSystemSettings against a temporary database that is seeded the same way for every test.
// The load opens the connection and, when the line carries the token, cuts it into the user
// values. It then reads the tables in a fixed order into SharedValues. A failure records exactly
// one message and stops there: earlier reads stay, and later values keep their initial state. The
// tests pin that order, the trimming of stored text, quoted names matching as plain text, the
// fall-back to the first administrator and rights that fail closed.
const char* Token = "Tk8x2Qa9";
// The token comes first, then the tags. -PID becomes LauncherWindow and must be present for the
// load to go past the cut.
const std::string Line =
    std::string(Token) + " -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx -PID=4321";

class SettingsLoad : public ::testing::Test {
protected:
    SettingsLoad()
    {
        // Each test builds its own fixture and TempDatabase, so rows changed by one test never
        // reach another.
        seed(database);
        values.ConnectionString = database.connectionString();
        // WorkstationId is matched against SYSLOAD.ID together with the computer name passed in
        // the inputs.
        values.WorkstationId = "PC01\\ann";
    }

    // The rows every case starts from: boss the administrator, ann and
    // o'neil restricted, each with a rights row.
    static void seed(const kelvora::test::TempDatabase& db)
    {
        // ann's rights and GROUP1 carry surrounding blanks to show trimming. boss has two employee
        // rows, and only B01 has a null ODATE; the no-token case picks B01.
        db.exec(
            "insert into 使用者資料 (使用者, 管理者) values ('boss', 'Y'), ('ann', 'N'), ('o''neil', 'N');"
            "insert into 使用者資料明細 (使用者, 成本分析細部) values "
            "  ('ann', ' 00000000100000000001 '), ('o''neil', '000000001'), ('boss', '000000000');"
            "insert into EMPLOYEE (ID, NAME, ODATE, [GROUP], GROUP1, GROUP19) values "
            "  ('E01', 'ann', '', null, ' G1 ', 'G19'),"
            "  ('B00', 'boss', '1100101', 'OLD', null, null),"
            "  ('B01', 'boss', null, 'NEW', null, null);"
            "insert into COMPANY (COMPANY) values ('  好印刷公司  ');"
            "insert into COMPANY1 (COMPANY) values ('x'); insert into COMPANY2 (COMPANY) values ('y');"
            "insert into SYSTEM (ITEM18, ITEM28, ITEM29) values ('1', '0', '1');"
            "insert into SYSLOAD (ID, COMPUTER, EXCEL) values "
            "  ('PC01\\ann', 'PC01', '/srv/excel/'), ('PC02\\ann', 'PC02', '/other/');");
    }

    // The default -1 runs the full load, line cut included. Mode 0 skips the user values, and the
    // computer name is always PC01.
    bool load(const std::string& line, int mode = -1)
    {
        return LoadSystemSettings(mode, SettingsLoadInputs{line, Token, "PC01"}, values);
    }

    // Returns null unless exactly one message was recorded, so a test checks the count and the
    // content together.
    const kelvora::ui::RecordedMessages::Message* onlyMessage() const
    {
        return messages.messages.size() == 1 ? &messages.messages.front() : nullptr;
    }

    kelvora::test::TempDatabase database;
    kelvora::ui::ScopedRecordedMessages messages;
    SharedValues values;
};

}  // namespace

TEST_F(SettingsLoad, LoadsEveryValueOfTheSignedOnUser)
{
    EXPECT_TRUE(load(Line));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(values.AdminUserName, "boss");
    EXPECT_EQ(values.CurrentUserName, "ann");
    EXPECT_EQ(values.EmployeeId, "E01");
    EXPECT_EQ(values.ExcelFileExt, ".xlsx");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 4321);
    // Index 0 comes from [GROUP], which is null for E01. Indexes 1 to 19 follow GROUP1 to GROUP19,
    // trimmed.
    std::array<std::string, 20> groups;
    groups[1] = "G1";
    groups[19] = "G19";
    EXPECT_EQ(values.EmployeeGroups, groups);
    EXPECT_EQ(values.CompanyName, "好印刷公司");
    EXPECT_EQ(values.ProfitPercentOption, "1");
    EXPECT_EQ(values.UseCompletionDate, "0");
    EXPECT_EQ(values.UseDeliveryDate, "1");
    // The blanks stored around ann's rights are trimmed.
    EXPECT_EQ(values.CostRights, "00000000100000000001");
    EXPECT_TRUE(values.CostRightsLoaded);
    // ann's rights have a 1 at characters 9 and 20: she is limited to her own records and may not
    // export to Excel.
    EXPECT_TRUE(values.ownRecordsOnly());
    EXPECT_FALSE(values.mayExportExcel());
    EXPECT_EQ(values.ExcelFolder, "/srv/excel/");
}

TEST_F(SettingsLoad, MissingTableStopsTheLoadWhereItStands)
{
    database.exec("drop table COMPANY1;");
    EXPECT_FALSE(load(Line));
    const auto* message = onlyMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, QStringLiteral("取得系統相關設定資料錯誤"));
    EXPECT_EQ(message->icon, kelvora::ui::MessageIcon::Critical);
    EXPECT_TRUE(message->text.contains(QStringLiteral("COMPANY1"))) << message->text.toStdString();
    // The missing-table text with the table name comes first, then the database's own error on a
    // line of its own.
    EXPECT_EQ(message->text, QStringLiteral("資料庫中找不到資料表「COMPANY1」，請通知系統管理員！\nno such table: COMPANY1"));
    // Read before the failure: kept.
    EXPECT_EQ(values.CurrentUserName, "ann");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 4321);
    EXPECT_EQ(values.EmployeeGroups[1], "G1");
    EXPECT_EQ(values.CompanyName, "好印刷公司");
    // After it: initial values, and the rights count as not loaded.
    EXPECT_EQ(values.ProfitPercentOption, "");
    EXPECT_EQ(values.UseDeliveryDate, "");
    EXPECT_EQ(values.CostRights, "");
    EXPECT_FALSE(values.CostRightsLoaded);
    EXPECT_EQ(values.ExcelFolder, "");
    // Rights that were never loaded count as limiting a non-administrator.
    EXPECT_TRUE(values.ownRecordsOnly());
    EXPECT_FALSE(values.mayExportExcel());
}

TEST_F(SettingsLoad, MissingColumnFailsLikeAMissingTable)
{
    // SYSLOAD is rebuilt without EXCEL, so the last read fails on the column after the rights read
    // has already succeeded.
    database.exec("drop table SYSLOAD; create table SYSLOAD (ID text, COMPUTER text);"
                  "insert into SYSLOAD values ('PC01\\ann', 'PC01');");
    EXPECT_FALSE(load(Line));
    ASSERT_NE(onlyMessage(), nullptr);
    EXPECT_EQ(onlyMessage()->text, QStringLiteral("資料庫中找不到欄位「EXCEL」，請通知系統管理員！\nno such column: EXCEL"));
    EXPECT_TRUE(values.CostRightsLoaded);
    EXPECT_EQ(values.ExcelFolder, "");
}

TEST_F(SettingsLoad, DatabaseThatCannotOpenLoadsNothingAndHidesThePassword)
{
    // The file does not exist, so the connection fails before the line is cut and even the user
    // values stay empty.
    values.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/TOLM.mdb;"
                              "Jet OLEDB:Database Password=tavo5827tavo5827";
    EXPECT_FALSE(load(Line));
    const auto* message = onlyMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, QStringLiteral("取得系統相關設定資料錯誤"));
    // The error text must not repeat the password part of the connection string.
    EXPECT_FALSE(message->text.contains(QStringLiteral("tavo5827")));
    EXPECT_EQ(values.CurrentUserName, "");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 0);
    EXPECT_FALSE(values.CostRightsLoaded);
}

TEST_F(SettingsLoad, LineWithoutPidKeepsTheFourUserValuesOnly)
{
    // Without -PID the cut fails after the four user values are set, so no table is read and
    // LauncherWindow stays 0.
    EXPECT_FALSE(load(std::string(Token) + " -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx"));
    ASSERT_NE(onlyMessage(), nullptr);
    EXPECT_EQ(values.AdminUserName, "boss");
    EXPECT_EQ(values.CurrentUserName, "ann");
    EXPECT_EQ(values.EmployeeId, "E01");
    EXPECT_EQ(values.ExcelFileExt, ".xlsx");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 0);
    EXPECT_EQ(values.EmployeeGroups, (std::array<std::string, 20>{}));
    EXPECT_EQ(values.CompanyName, "");
    EXPECT_FALSE(values.CostRightsLoaded);
}

TEST_F(SettingsLoad, UnknownEmployeeHasNoGroupsAndEmptyTablesKeepInitialValues)
{
    // Empty SYSTEM and SYSLOAD tables are no error; their values simply keep the initial empty
    // text.
    database.exec("delete from SYSTEM; delete from SYSLOAD;");
    EXPECT_TRUE(load(std::string(Token) + " -AD=boss -NAME=ann -ID=NOBODY -XLS=.xlsx -DOC=.d -PID=1"));
    EXPECT_EQ(values.EmployeeGroups, (std::array<std::string, 20>{}));
    EXPECT_EQ(values.ProfitPercentOption, "");
    EXPECT_EQ(values.UseCompletionDate, "");
    EXPECT_EQ(values.ExcelFolder, "");
}

TEST_F(SettingsLoad, QuotesInNamesTravelAsParameters)
{
    // This ID, if pasted into SQL, would match every row. Here it matches no employee, so no
    // groups load and no error appears.
    EXPECT_TRUE(load(std::string(Token) + " -AD=boss -NAME=o'neil -ID=E' or '1'='1 -XLS=.x -DOC=.d -PID=1"));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(values.CurrentUserName, "o'neil");
    EXPECT_EQ(values.CostRights, "000000001");
    EXPECT_EQ(values.EmployeeGroups, (std::array<std::string, 20>{}));
}

TEST_F(SettingsLoad, WithoutTokenTheFirstAdministratorIsBothUsers)
{
    // Without the token every tag is ignored. The first administrator becomes both users, the
    // extension falls back to .xlsx and -PID is not read.
    EXPECT_TRUE(load("-AD=x -NAME=y -ID=z -XLS=.q -DOC=.d -PID=1"));
    EXPECT_EQ(values.CurrentUserName, "boss");
    EXPECT_EQ(values.AdminUserName, "boss");
    EXPECT_EQ(values.EmployeeId, "B01");  // the employee who has not left
    EXPECT_EQ(values.EmployeeGroups[0], "NEW");
    EXPECT_EQ(values.ExcelFileExt, ".xlsx");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 0);
}

TEST_F(SettingsLoad, ModeZeroLeavesTheUserAlone)
{
    // These preset user values must survive a mode 0 load, which still reads the company and the
    // rights for the preset user ann.
    values.CurrentUserName = "ann";
    values.AdminUserName = "boss";
    values.EmployeeId = "kept";
    EXPECT_TRUE(load("", 0));
    EXPECT_EQ(values.EmployeeId, "kept");
    EXPECT_EQ(values.CompanyName, "好印刷公司");
    EXPECT_EQ(values.CostRights, "00000000100000000001");
}

TEST_F(SettingsLoad, EachMissingTableStopsTheLoadAtItsRead)
{
    // The reads in their order; a missing table fails the load at its place.
    const char* tables[] = {"EMPLOYEE", "COMPANY",  "COMPANY1", "COMPANY2",      "SYSTEM", "SYSTEM1",
                            "使用者資料", "使用者資料明細", "SYSOS",    "啟用發送EAMIL", "SYSLOAD"};
    // Gives a table's position in the read order, used to tell which values were read before the
    // dropped table.
    const auto at = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(std::begin(tables), std::end(tables), name) - std::begin(tables));
    };
    struct User { const char* name; std::string line; bool administrator; };
    const User users[] = {
        {"non-administrator", Line, false},
        {"administrator", std::string(Token) + " -AD=boss -NAME=boss -ID=B01 -XLS=.xlsx -DOC=.d -PID=4321", true},
    };
    for (const User& user : users) {
        for (std::size_t missing = 0; missing < std::size(tables); ++missing) {
            SCOPED_TRACE(std::string(user.name) + ", no " + tables[missing]);
            // A copy of the fixture's file without that table.
            QTemporaryDir folder;
            const QString copy = folder.filePath(QStringLiteral("TOLM.mdb"));
            ASSERT_TRUE(QFile::copy(QString::fromStdString(database.path()), copy));
            const std::string connectionString =
                "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + copy.toStdString() + ";";
            // The Connection is a temporary, gone by the end of this statement, before the load
            // opens the same file.
            kelvora::db::Connection(connectionString)
                .execute(std::string("drop table [") + tables[missing] + "]");
            SharedValues loaded;
            loaded.ConnectionString = connectionString;
            loaded.WorkstationId = "PC01\\ann";
            kelvora::ui::ScopedRecordedMessages recorded;
            EXPECT_FALSE(LoadSystemSettings(-1, SettingsLoadInputs{user.line, Token, "PC01"}, loaded));
            ASSERT_EQ(recorded.messages.size(), 1u);
            EXPECT_EQ(recorded.messages[0].title, QStringLiteral("取得系統相關設定資料錯誤"));
            EXPECT_TRUE(recorded.messages[0].text.contains(QString::fromUtf8(tables[missing])));

            // The line is cut before the first read: always kept.
            EXPECT_DOUBLE_EQ(loaded.LauncherWindow, 4321);
            EXPECT_EQ(loaded.isAdministrator(), user.administrator);
            // The groups exist once EMPLOYEE has been read. boss's group sits at index 0 and ann's
            // at index 1.
            const bool groups = missing > at("EMPLOYEE");
            EXPECT_EQ(loaded.EmployeeGroups[user.administrator ? 0 : 1],
                      groups ? (user.administrator ? "NEW" : "G1") : "");
            EXPECT_EQ(loaded.CompanyName, missing > at("COMPANY") ? "好印刷公司" : "");
            EXPECT_EQ(loaded.ProfitPercentOption, missing > at("SYSTEM") ? "1" : "");
            EXPECT_EQ(loaded.UseDeliveryDate, missing > at("SYSTEM") ? "1" : "");
            const bool rights = missing > at("使用者資料明細");
            EXPECT_EQ(loaded.CostRightsLoaded, rights);
            // boss's rights row is all zeros, while ann's carries both flags.
            EXPECT_EQ(loaded.CostRights,
                      rights ? (user.administrator ? "000000000" : "00000000100000000001") : "");
            EXPECT_EQ(loaded.ExcelFolder, "");  // SYSLOAD is read last
            // Rights: the administrator is never limited; the other user is,
            // whether the rights were read or not.
            EXPECT_EQ(loaded.ownRecordsOnly(), !user.administrator);
            EXPECT_EQ(loaded.mayExportExcel(), user.administrator);
        }
    }
}

TEST_F(SettingsLoad, UserWithoutRightsRowFailsClosed)
{
    // A user whom 使用者資料明細 does not know gets no rights, not all of them.
    database.exec("insert into 使用者資料明細 (使用者, 成本分析細部) values ('other', '');");
    // newbie has no rights row and is not the -AD= user, so the load fails at the rights read.
    EXPECT_FALSE(load(std::string(Token) + " -AD=boss -NAME=newbie -ID=E01 -XLS=.xlsx -DOC=.d -PID=7"));
    const auto* message = onlyMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, QStringLiteral("取得系統相關設定資料錯誤"));
    EXPECT_TRUE(message->text.contains(QStringLiteral("使用者資料明細")));
    EXPECT_TRUE(message->text.contains(QStringLiteral("newbie")));
    EXPECT_EQ(values.CompanyName, "好印刷公司");   // read before the rights: kept
    EXPECT_FALSE(values.CostRightsLoaded);
    EXPECT_EQ(values.ExcelFolder, "");            // read after them: not loaded
    EXPECT_TRUE(values.ownRecordsOnly());
    // Unloaded rights also limit the customer picker.
    EXPECT_TRUE(values.customerPickerOwnOnly());
    EXPECT_FALSE(values.mayExportExcel());
}

TEST_F(SettingsLoad, AdministratorWithoutRightsRowLoadsOnWithEmptyRights)
{
    // The -AD= user whom 使用者資料明細 does not know: no right limits the
    // administrator, so the load goes on with an empty rights text.
    database.exec("delete from 使用者資料明細 where 使用者 = 'boss';");
    // boss is both the -AD= and the -NAME= user, so the missing row is no failure and the load
    // goes on to SYSLOAD.
    EXPECT_TRUE(load(std::string(Token) + " -AD=boss -NAME=boss -ID=E01 -XLS=.xlsx -DOC=.d -PID=7"));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(values.CostRightsLoaded);
    EXPECT_EQ(values.CostRights, "");
    EXPECT_EQ(values.ExcelFolder, "/srv/excel/");  // read after the rights
    EXPECT_FALSE(values.customerPickerOwnOnly());
    EXPECT_TRUE(values.mayExportExcel());
}

TEST_F(SettingsLoad, EmptyNamesAreNeverTheAdministrator)
{
    // "-AD=" and "-NAME=" both empty: an empty user whom no rights row names.
    EXPECT_FALSE(load(std::string(Token) + " -AD= -NAME= -ID=E01 -XLS=.xlsx -DOC=.d -PID=7"));
    EXPECT_EQ(values.AdminUserName, "");
    EXPECT_EQ(values.CurrentUserName, "");
    EXPECT_FALSE(values.isAdministrator());
    EXPECT_FALSE(values.CostRightsLoaded);
    EXPECT_TRUE(values.ownRecordsOnly());
    EXPECT_FALSE(values.mayExportExcel());

    // Even with a rights row for the empty name the empty user is no administrator.
    database.exec("insert into 使用者資料明細 (使用者, 成本分析細部) values ('', '000000001');");
    messages.messages.clear();
    // Now a row exists and the load succeeds, but its 1 at character 9 still limits the empty user
    // to own records.
    EXPECT_TRUE(load(std::string(Token) + " -AD= -NAME= -ID=E01 -XLS=.xlsx -DOC=.d -PID=7"));
    EXPECT_FALSE(values.isAdministrator());
    EXPECT_TRUE(values.ownRecordsOnly());
}

TEST_F(SettingsLoad, ExcelFolderOfThisComputerOnly)
{
    // The same workstation ID recorded on another computer is not this one's.
    database.exec("delete from SYSLOAD;"
                  "insert into SYSLOAD (ID, COMPUTER, EXCEL) values ('PC01\\ann', 'PC09', '/pc09/');");
    // SYSLOAD is matched on both ID and COMPUTER, so the PC09 row is skipped and the folder stays
    // empty.
    EXPECT_TRUE(load(Line));
    EXPECT_EQ(values.ExcelFolder, "");
}

TEST_F(SettingsLoad, BlanksAroundTheLineAreTrimmedBeforeTheCut)
{
    // Blanks on both sides are trimmed before the token is sought, so the line still cuts and
    // every tag is read.
    EXPECT_TRUE(load("  " + Line + " "));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 4321);
    EXPECT_EQ(values.AdminUserName, "boss");
}
