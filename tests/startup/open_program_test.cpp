// This program's row in SYSUSER1.
#include "platform/db/connection.h"
#include "platform/ui/user_messages.h"
#include "startup/open_program.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using kelvora::startup::RegisterOpenProgram;
using kelvora::startup::UnregisterOpenProgram;

namespace {

// Each test gets its own temporary database and a record of every user message, so a test can
// check that none, or exactly which ones, were shown.
class OpenProgram : public ::testing::Test {
protected:
    // One seeded row shares the workstation but not FUNC; the other shares FUNC but not the
    // workstation. Both must survive any register or unregister of PC01\ann under "Kelvora".
    OpenProgram()
    {
        database.exec("insert into SYSUSER1 (ID, FUNC, LPID) values "
                      "('PC01\\ann', 'Other', 11), ('PC02\\bob', 'Kelvora', 22);");
    }

    // "ID|FUNC|LPID" of every row, in a fixed order.
    std::vector<std::string> rows()
    {
        kelvora::db::Connection connection(database.connectionString());
        auto set = connection.query("select ID, FUNC, LPID from SYSUSER1 order by ID, FUNC");
        std::vector<std::string> result;
        for (set.moveFirst(); !set.eof(); set.moveNext())
            result.push_back(set.text("ID") + "|" + set.text("FUNC") + "|" + set.text("LPID"));
        return result;
    }

    kelvora::test::TempDatabase database;
    kelvora::ui::ScopedRecordedMessages messages;
};

// Points at a database that cannot be opened and carries a password, so the tests can check the
// error text never shows it.
const std::string Bad = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/TOLM.mdb;"
                        "Jet OLEDB:Database Password=tavo5827tavo5827";

}  // namespace

TEST_F(OpenProgram, RegisteringTwiceKeepsOneRowWithTheNewerHandle)
{
    // The fourth argument is stored as LPID. Registering the same workstation and title again
    // replaces the row, leaving 200 and no second row.
    RegisterOpenProgram(database.connectionString(), "PC01\\ann", true, 100, "Kelvora");
    RegisterOpenProgram(database.connectionString(), "PC01\\ann", true, 200, "Kelvora");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(rows(), (std::vector<std::string>{"PC01\\ann|Kelvora|200", "PC01\\ann|Other|11",
                                                "PC02\\bob|Kelvora|22"}));
}

TEST_F(OpenProgram, NothingIsWrittenWhileTheLauncherIsGone)
{
    // With the third argument false, nothing is written and no message is shown.
    RegisterOpenProgram(database.connectionString(), "PC01\\ann", false, 100, "Kelvora");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(OpenProgram, UnopenableDatabaseIsReportedEvenWithTheLauncherGone)
{
    // A failed open is still reported when the third argument is false, and it produces exactly
    // one message. Unregister reports its own failure under a different title.
    RegisterOpenProgram(Bad, "PC01\\ann", false, 100, "Kelvora");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("記錄已開啟程式錯誤"));
    EXPECT_FALSE(messages.messages[0].text.contains(QStringLiteral("tavo5827")));

    UnregisterOpenProgram(Bad, "PC01\\ann", "Kelvora", false);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].title, QStringLiteral("刪除已開啟程式錯誤"));
}

TEST_F(OpenProgram, UnregisterRemovesOnlyThisProgramsRowOrTheWholeWorkstation)
{
    RegisterOpenProgram(database.connectionString(), "PC01\\ann", true, 100, "Kelvora");
    // Unregister with a title removes only the row matching both workstation and FUNC. An empty
    // title with true removes every row of the workstation, the "Other" row included.
    UnregisterOpenProgram(database.connectionString(), "PC01\\ann", "Kelvora", false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"PC01\\ann|Other|11", "PC02\\bob|Kelvora|22"}));
    UnregisterOpenProgram(database.connectionString(), "PC01\\ann", "Kelvora", false);  // no row: no message
    UnregisterOpenProgram(database.connectionString(), "PC01\\ann", "", true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"PC02\\bob|Kelvora|22"}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(OpenProgram, QuotesInWorkstationAndTitleAreStoredAndDeleted)
{
    // Quotes in the workstation and title are stored as given. This row sorts first because "'"
    // (0x27) comes before "0" (0x30).
    RegisterOpenProgram(database.connectionString(), "PC'01\\o'neil", true, 7, "Kel'vora");
    RegisterOpenProgram(database.connectionString(), "PC'01\\o'neil", true, 8, "Kel'vora");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(rows().front(), "PC'01\\o'neil|Kel'vora|8");
    // Two registers leave one row of theirs plus the two seeded rows.
    EXPECT_EQ(rows().size(), 3u);
    UnregisterOpenProgram(database.connectionString(), "PC'01\\o'neil", "Kel'vora", false);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(messages.messages.empty());
}
