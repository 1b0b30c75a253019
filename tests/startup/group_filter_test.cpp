// The group terms of the own-records rule, as text and run on a database.
#include "platform/db/connection.h"
#include "startup/group_filter.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <set>

using kelvora::startup::BuildGroupFilter;

namespace {

// Places each code at its column index and leaves every other column empty, so {{3, "S1"}} fills
// index 3 alone. A column outside 0 to 19 lies beyond the array.
std::array<std::string, 20> groups(std::initializer_list<std::pair<int, std::string>> codes)
{
    std::array<std::string, 20> result;
    for (const auto& [column, code] : codes)
        result[static_cast<std::size_t>(column)] = code;
    return result;
}

// Each search restarts one character after the last match, so overlapping matches are counted too.
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(BuildGroupFilter, NoCodesLeaveTheConditionUnchanged)
{
    EXPECT_EQ(BuildGroupFilter("EMPNO = 'E1'", "EMPLOYEE", groups({})), "EMPNO = 'E1'");
}

TEST(BuildGroupFilter, OneCodeGivesTwentyTermsInColumnOrder)
{
    // A code held in any one column is compared against all twenty group columns, so one code
    // gives twenty terms.
    const std::string result = BuildGroupFilter("X", "EMPLOYEE", groups({{1, "G7"}}));
    std::string expected = "X";
    // Column 0 is [GROUP] and columns 1 to 19 are [GROUP1] to [GROUP19]. Each term opens with " or
    // " and ends with a blank.
    expected += " or EMPLOYEE.[GROUP] = 'G7' ";
    for (int i = 1; i < 20; ++i)
        expected += " or EMPLOYEE.[GROUP" + std::to_string(i) + "] = 'G7' ";
    EXPECT_EQ(result, expected);
    EXPECT_NE(result.find("'G7'  or EMPLOYEE.[GROUP1]"), std::string::npos);  // two blanks between terms
}

TEST(BuildGroupFilter, TwoCodesGiveFortyTermsEarlierColumnFirstQuotesDoubled)
{
    // Two codes give 2 × 20 = 40 terms. The code from column 0 comes before the code from column
    // 19, and its quote is doubled inside the SQL literal.
    const std::string result = BuildGroupFilter("", "EMPLOYEE", groups({{19, "Z9"}, {0, "O'K"}}));
    EXPECT_EQ(count(result, " or "), 40u);
    EXPECT_EQ(count(result, "'O''K'"), 20u);
    EXPECT_LT(result.find("'O''K'"), result.find("'Z9'"));
}

TEST(BuildGroupFilter, EmptyTableNamesTheColumnsAlone)
{
    const std::string result = BuildGroupFilter("", "", groups({{0, "A"}}));
    EXPECT_EQ(result.substr(0, 33), " or [GROUP] = 'A'  or [GROUP1] = ");
    // With no table the columns stand unqualified, so the text holds no dot at all.
    EXPECT_EQ(result.find("."), std::string::npos);
}

TEST(BuildGroupFilter, ReadsTheSignedOnEmployeesCodes)
{
    // Resetting before and after keeps these shared group codes out of every other test.
    kelvora::startup::resetShared();
    kelvora::startup::shared().EmployeeGroups = groups({{3, "S1"}});
    // Called without codes, BuildGroupFilter takes them from shared().EmployeeGroups.
    EXPECT_EQ(count(BuildGroupFilter("", "EMPLOYEE"), "'S1'"), 20u);
    kelvora::startup::resetShared();
}

TEST(BuildGroupFilter, TermsSelectRowsSharingAnyGroupOnADatabase)
{
    kelvora::test::TempDatabase database;
    // E1 matches G1 in [GROUP], and E2 matches O'K in GROUP19. E3's G2 and E4's G1x match no code,
    // which shows the terms compare whole values, not prefixes.
    database.exec("insert into EMPLOYEE (ID, NAME, [GROUP]) values ('E1', 'a', 'G1');"
                  "insert into EMPLOYEE (ID, NAME, GROUP19) values ('E2', 'b', 'O''K');"
                  "insert into EMPLOYEE (ID, NAME, GROUP7) values ('E3', 'c', 'G2');"
                  "insert into EMPLOYEE (ID, NAME, GROUP5) values ('E4', 'd', 'G1x');");
    kelvora::db::Connection connection(database.connectionString());
    // "1 = 0" is false, so a row is selected only through one of the appended "or" terms.
    const std::string sql = "select ID from [EMPLOYEE] where (1 = 0 "
                            + BuildGroupFilter("", "EMPLOYEE", groups({{2, "G1"}, {11, "O'K"}}))
                            + ") order by ID";
    kelvora::db::Recordset rows = connection.query(sql);
    std::set<std::string> ids;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        ids.insert(rows.text("ID"));
    EXPECT_EQ(ids, (std::set<std::string>{"E1", "E2"}));
}
