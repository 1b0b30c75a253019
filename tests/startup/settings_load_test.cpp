// The user and settings load against a fixture database.
#include "platform/ui/user_messages.h"
#include "startup/settings_load.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using kelvora::startup::LoadSystemSettings;
using kelvora::startup::SettingsLoadInputs;
using kelvora::startup::SharedValues;

namespace {

const char* Token = "Tk8x2Qa9";
const std::string Line =
    std::string(Token) + " -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx -PID=4321";

class SettingsLoad : public ::testing::Test {
protected:
    SettingsLoad()
    {
        database.exec(
            "insert into 使用者資料 (使用者, 管理者) values ('boss', 'Y'), ('ann', 'N'), ('o''neil', 'N');"
            "insert into 使用者資料明細 (使用者, 成本分析細部) values "
            "  ('ann', ' 00000000100000000001 '), ('o''neil', '000000001');"
            "insert into EMPLOYEE (ID, NAME, ODATE, [GROUP], GROUP1, GROUP19) values "
            "  ('E01', 'ann', '', null, ' G1 ', 'G19'),"
            "  ('B00', 'boss', '1100101', 'OLD', null, null),"
            "  ('B01', 'boss', null, 'NEW', null, null);"
            "insert into COMPANY (COMPANY) values ('  好印刷公司  ');"
            "insert into COMPANY1 (COMPANY) values ('x'); insert into COMPANY2 (COMPANY) values ('y');"
            "insert into SYSTEM (ITEM18, ITEM28, ITEM29) values ('1', '0', '1');"
            "insert into SYSLOAD (ID, COMPUTER, EXCEL) values "
            "  ('PC01\\ann', 'PC01', '/srv/excel/'), ('PC02\\ann', 'PC02', '/other/');");
        values.ConnectionString = database.connectionString();
        values.WorkstationId = "PC01\\ann";
    }

    bool load(const std::string& line, int mode = -1)
    {
        return LoadSystemSettings(mode, SettingsLoadInputs{line, Token, "PC01"}, values);
    }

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
    std::array<std::string, 20> groups;
    groups[1] = "G1";
    groups[19] = "G19";
    EXPECT_EQ(values.EmployeeGroups, groups);
    EXPECT_EQ(values.CompanyName, "好印刷公司");
    EXPECT_EQ(values.ProfitPercentOption, "1");
    EXPECT_EQ(values.UseCompletionDate, "0");
    EXPECT_EQ(values.UseDeliveryDate, "1");
    EXPECT_EQ(values.CostRights, "00000000100000000001");
    EXPECT_TRUE(values.CostRightsLoaded);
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
    EXPECT_TRUE(values.ownRecordsOnly());
    EXPECT_FALSE(values.mayExportExcel());
}

TEST_F(SettingsLoad, MissingColumnFailsLikeAMissingTable)
{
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
    values.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/TOLM.mdb;"
                              "Jet OLEDB:Database Password=tavo5827tavo5827";
    EXPECT_FALSE(load(Line));
    const auto* message = onlyMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->title, QStringLiteral("取得系統相關設定資料錯誤"));
    EXPECT_FALSE(message->text.contains(QStringLiteral("tavo5827")));
    EXPECT_EQ(values.CurrentUserName, "");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 0);
    EXPECT_FALSE(values.CostRightsLoaded);
}

TEST_F(SettingsLoad, LineWithoutPidKeepsTheFourUserValuesOnly)
{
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
    database.exec("delete from SYSTEM; delete from SYSLOAD;");
    EXPECT_TRUE(load(std::string(Token) + " -AD=boss -NAME=ann -ID=NOBODY -XLS=.xlsx -DOC=.d -PID=1"));
    EXPECT_EQ(values.EmployeeGroups, (std::array<std::string, 20>{}));
    EXPECT_EQ(values.ProfitPercentOption, "");
    EXPECT_EQ(values.UseCompletionDate, "");
    EXPECT_EQ(values.ExcelFolder, "");
}

TEST_F(SettingsLoad, QuotesInNamesTravelAsParameters)
{
    EXPECT_TRUE(load(std::string(Token) + " -AD=boss -NAME=o'neil -ID=E' or '1'='1 -XLS=.x -DOC=.d -PID=1"));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(values.CurrentUserName, "o'neil");
    EXPECT_EQ(values.CostRights, "000000001");
    EXPECT_EQ(values.EmployeeGroups, (std::array<std::string, 20>{}));
}

TEST_F(SettingsLoad, WithoutTokenTheFirstAdministratorIsBothUsers)
{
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
    values.CurrentUserName = "ann";
    values.AdminUserName = "boss";
    values.EmployeeId = "kept";
    EXPECT_TRUE(load("", 0));
    EXPECT_EQ(values.EmployeeId, "kept");
    EXPECT_EQ(values.CompanyName, "好印刷公司");
    EXPECT_EQ(values.CostRights, "00000000100000000001");
}
