// Cutting the launcher's command line into the signed-on user's values.
#include "startup/command_line.h"
#include "startup/shared_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

using kelvora::startup::CommandLineError;
using kelvora::startup::SharedValues;
using kelvora::startup::containsLaunchToken;
using kelvora::startup::cutLaunchTags;
using kelvora::startup::joinArguments;
using kelvora::startup::launcherLine;

namespace {

struct CutCase {
    const char* name;
    const char* line;
    bool fails;
    const char* admin;
    const char* user;
    const char* employee;
    const char* ext;
    double pid;
};

const CutCase cutCases[] = {
    {"one blank between tags", "TOKEN123 -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx -PID=1234",
     false, "boss", "ann", "E01", ".xlsx", 1234},
    {"token after the tags is part of no value",
     "-AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx -PID=77", false, "boss", "ann", "E01", ".xlsx", 77},
    {"two blanks leave one in the value", "T -AD=boss  -NAME=ann -ID=E01 -XLS=.x -DOC=.d -PID=1", false,
     "boss ", "ann", "E01", ".x", 1},
    {"no separator loses the last character", "T -AD=boss-NAME=ann -ID=E01 -XLS=.x -DOC=.d -PID=1",
     false, "bos", "ann", "E01", ".x", 1},
    {"tag after one separator gives an empty value", "T -AD= -NAME=ann -ID= -XLS=.x -DOC=.d -PID=1",
     false, "", "ann", "", ".x", 1},
    {"blanks inside a value stay", "T -AD=big boss -NAME=王 小明 -ID=E 1 -XLS=.xlsx -DOC=.d -PID=5",
     false, "big boss", "王 小明", "E 1", ".xlsx", 5},
    {"PID with leading blanks and a sign", "T -AD=a -NAME=b -ID=c -XLS=d -DOC=e -PID=  +12.5", false,
     "a", "b", "c", "d", 12.5},
    {"negative PID is a number", "T -AD=a -NAME=b -ID=c -XLS=d -DOC=e -PID=-7", false, "a", "b", "c",
     "d", -7},

    // Failures: values stored before the failing tag stay.
    {"tag right after the previous =", "T -AD=-NAME=ann -ID=E01 -XLS=.x -DOC=.d -PID=1", true, "", "",
     "", "", 0},
    {"tag in another case counts as missing", "T -AD=boss -name=ann -ID=E01 -XLS=.x -DOC=.d -PID=1",
     true, "", "", "", "", 0},
    {"tags out of order", "T -NAME=ann -AD=boss -ID=E01 -XLS=.x -DOC=.d -PID=1", true, "", "", "", "",
     0},
    {"no -AD= at all", "T -NAME=ann -ID=E01 -XLS=.x -DOC=.d -PID=1", true, "", "", "", "", 0},
    {"missing -ID= stops after the user name", "T -AD=boss -NAME=ann -XLS=.x -DOC=.d -PID=1", true,
     "boss", "", "", "", 0},
    {"no -PID= stops at the -DOC= value", "T -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx", true,
     "boss", "ann", "E01", ".xlsx", 0},
    {"text after the PID number", "T -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.d -PID=123 T", true,
     "boss", "ann", "E01", ".xlsx", 0},
    {"empty PID", "T -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.d -PID=", true, "boss", "ann", "E01",
     ".xlsx", 0},
    {"PID with an exponent", "T -AD=a -NAME=b -ID=c -XLS=d -DOC=e -PID=1e3", true, "a", "b", "c", "d",
     0},
    {"PID that is a lone point", "T -AD=a -NAME=b -ID=c -XLS=d -DOC=e -PID=.", true, "a", "b", "c", "d",
     0},
};

}  // namespace

TEST(CommandLine, CutsTagsOrStopsWhereTheyFail)
{
    for (const CutCase& c : cutCases) {
        SCOPED_TRACE(c.name);
        SharedValues values;
        bool failed = false;
        try {
            cutLaunchTags(c.line, values);
        } catch (const CommandLineError& error) {
            failed = true;
            EXPECT_STRNE(error.what(), "");
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(values.AdminUserName, c.admin);
        EXPECT_EQ(values.CurrentUserName, c.user);
        EXPECT_EQ(values.EmployeeId, c.employee);
        EXPECT_EQ(values.ExcelFileExt, c.ext);
        EXPECT_DOUBLE_EQ(values.LauncherWindow, c.pid);
    }
}

TEST(CommandLine, TokenIsACaseSensitiveSubstringAndNeverEmpty)
{
    EXPECT_TRUE(containsLaunchToken("ab7Kq2Zx -AD=x", "7Kq2Zx"));
    EXPECT_TRUE(containsLaunchToken("xx7Kq2Zxyy", "7Kq2Zx"));
    EXPECT_FALSE(containsLaunchToken("7kq2Zx", "7Kq2Zx"));
    EXPECT_FALSE(containsLaunchToken("", "7Kq2Zx"));
    // An empty setting would match every line: it matches none.
    EXPECT_FALSE(containsLaunchToken("anything", ""));
    EXPECT_FALSE(containsLaunchToken("", ""));
}

TEST(CommandLine, JoinsArgumentsWithSingleBlanksAsUtf8)
{
    const char* argv[] = {"/opt/kelvora/kelvora", "TOK", "-AD=boss", "-NAME=王小明", "", "-PID=3"};
    EXPECT_EQ(joinArguments(6, argv), "TOK -AD=boss -NAME=王小明  -PID=3");
    const char* one[] = {"kelvora"};
    EXPECT_EQ(joinArguments(1, one), "");
    const char* broken[] = {"kelvora", "a\xFF" "b"};
    EXPECT_EQ(joinArguments(2, broken), "a\xEF\xBF\xBD" "b");  // U+FFFD
}

TEST(CommandLine, LoneDashTakesTheLineFromStandardInput)
{
    const std::string line = "KL;V2026 -AD=boss -NAME=王 小明 -ID=E01 -XLS=.xlsx -DOC=.docx -PID=12";
    struct Case { const char* name; std::vector<const char*> argv; std::string input; std::string expected; };
    const Case cases[] = {
        {"one line", {"kelvora", "-"}, line + "\n", line},
        {"only the first line", {"kelvora", "-"}, line + "\nKL;V2026 second\n", line},
        {"CR LF", {"kelvora", "-"}, line + "\r\n", line},
        {"no line end", {"kelvora", "-"}, line, line},
        {"blanks kept for the load to trim", {"kelvora", "-"}, " " + line + " \n", " " + line + " "},
        {"nothing on the input", {"kelvora", "-"}, "", ""},
        {"not UTF-8", {"kelvora", "-"}, "a\xFF" "b\n", "a\xEF\xBF\xBD" "b"},
        // Arguments other than a lone "-" are the line; the input is not read.
        {"dash among arguments", {"kelvora", "-", "-AD=x"}, line, "- -AD=x"},
        {"no arguments", {"kelvora"}, line, ""},
        {"arguments", {"kelvora", "TOK", "-AD=boss"}, line, "TOK -AD=boss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream input(c.input);
        EXPECT_EQ(launcherLine(static_cast<int>(c.argv.size()), c.argv.data(), input), c.expected);
    }
}
