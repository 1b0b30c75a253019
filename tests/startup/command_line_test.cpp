// Cutting the launcher's command line into the signed-on user's values.
#include "startup/command_line.h"
#include "startup/shared_values.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

using kelvora::startup::CommandLineError;
using kelvora::startup::SharedValues;
using kelvora::startup::containsLaunchToken;
using kelvora::startup::cutLaunchTags;
using kelvora::startup::joinArguments;
using kelvora::startup::launcherLine;

namespace {

// One row per launcher line: whether cutting must throw, and the five values the SharedValues
// object must hold afterwards. On a failing row the fields show what was stored before the failing
// tag; fields never reached stay at the row's empty strings and 0. `pid` is a double because
// LauncherWindow is compared as a floating-point number.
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

// Each value runs from its tag's "=" to the blank just before the next tag. So "-AD=boss  -NAME"
// keeps one blank ("boss "). "-AD=boss-NAME", with no blank, gives "bos", because the character
// before the next tag is dropped as the separator.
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

// Every field is compared whether or not the line failed, so the partial state left by a
// CommandLineError is pinned along with the outcome.
TEST(CommandLine, CutsTagsOrStopsWhereTheyFail)
{
    for (const CutCase& c : cutCases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row keeps values from an earlier row out of this one's expectations.
        SharedValues values;
        bool failed = false;
        try {
            cutLaunchTags(c.line, values);
        } catch (const CommandLineError& error) {
            failed = true;
            // A thrown error must carry a message, so the user learns why the line was refused.
            EXPECT_STRNE(error.what(), "");
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(values.AdminUserName, c.admin);
        EXPECT_EQ(values.CurrentUserName, c.user);
        EXPECT_EQ(values.EmployeeId, c.employee);
        EXPECT_EQ(values.ExcelFileExt, c.ext);
        // The PID is read as a number: leading blanks, a sign and a decimal point are accepted
        // (for example "  +12.5" gives 12.5), while an exponent, a lone point, an empty value or
        // trailing text makes the line fail.
        EXPECT_DOUBLE_EQ(values.LauncherWindow, c.pid);
    }
}

// The token must appear with its exact case somewhere in the line; its position and the characters
// around it do not matter.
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

// The program path in argv[0] is dropped and the remaining arguments are joined with one blank
// each. An empty argument therefore leaves two blanks in a row, and a program name alone gives "".
TEST(CommandLine, JoinsArgumentsWithSingleBlanks)
{
    const char* argv[] = {"/opt/kelvora/kelvora", "TOK", "-AD=boss", "-NAME=王小明", "", "-PID=3"};
    EXPECT_EQ(joinArguments(6, argv), "TOK -AD=boss -NAME=王小明  -PID=3");
    const char* one[] = {"kelvora"};
    EXPECT_EQ(joinArguments(1, one), "");
}

namespace {

// A pipe standing for standard input: `input` written, then the writing
// end closed unless `keepOpen` (a launcher that stalls).
class InputPipe {
public:
    // The whole input is written before anything reads it, so it must fit in the pipe. This holds
    // for the 65536-byte "longest line" case; larger inputs use a writer thread in the next test.
    explicit InputPipe(const std::string& input, bool keepOpen = false)
    {
        EXPECT_EQ(::pipe(fds_), 0);
        EXPECT_EQ(::write(fds_[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        if (!keepOpen)
            closeWriter();
    }
    // closeWriter is a no-op when the constructor already closed the writing end, so the writing
    // end is closed exactly once.
    ~InputPipe()
    {
        closeWriter();
        ::close(fds_[0]);
    }
    int reader() const { return fds_[0]; }

private:
    void closeWriter()
    {
        // -1 marks the end as closed, which keeps a second call from closing a descriptor number
        // that may since have been reused.
        if (fds_[1] >= 0)
            ::close(fds_[1]);
        fds_[1] = -1;
    }
    int fds_[2] = {-1, -1};
};

}  // namespace

// A lone "-" makes launcherLine read the first line from the given descriptor, dropping its LF or
// CR LF but no blanks. Any other argument list is joined as usual and the descriptor is ignored. A
// successful read always leaves the refusal empty.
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
        {"an empty line", {"kelvora", "-"}, "\n", ""},
        {"the longest line", {"kelvora", "-"}, std::string(65535, 'x') + "\n", std::string(65535, 'x')},
        // Arguments other than a lone "-" are the line; the input is not read.
        {"dash among arguments", {"kelvora", "-", "-AD=x"}, line, "- -AD=x"},
        {"no arguments", {"kelvora"}, line, ""},
        {"arguments", {"kelvora", "TOK", "-AD=boss"}, line, "TOK -AD=boss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own pipe. Its writer is already closed, so a read that reaches the
        // end of the data sees the end of input rather than waiting.
        const InputPipe input(c.input);
        const auto read = launcherLine(static_cast<int>(c.argv.size()), c.argv.data(), input.reader());
        EXPECT_EQ(read.text, c.expected);
        EXPECT_EQ(read.refusal, "");
    }
}

// Outside input that breaks the line's bounds is refused with its cause,
// never with a value, and in bounded time.
TEST(CommandLine, LineBeyondItsBoundsIsRefusedWithItsCause)
{
    using namespace std::chrono_literals;
    ::signal(SIGPIPE, SIG_IGN);  // the writer meets a reader that has gone
    const std::vector<const char*> dash = {"kelvora", "-"};
    struct Case { const char* name; std::string input; bool stalls; std::string cause; };
    const Case cases[] = {
        {"a line longer than 64 KiB", std::string(65536, 'x') + "\n", false,
         "standard input: no line end within the first 65536 bytes"},
        {"no line end at all (NUL bytes)", std::string(200000, '\0'), false,
         "standard input: no line end within the first 65536 bytes"},
        {"a writer that stalls", "KL;V2026 -", true, "standard input: no line within 300 ms"},
        {"an input closed at once", "", false, "standard input: the input ended before a line"},
        {"a line that is not UTF-8", "KL;V2026 -AD=caf\xE9 -NAME=x\n", false,
         "standard input: the line is not valid UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pipe holds 64 KiB: a longer input is written while it is read.
        const bool large = c.input.size() > 60000;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::thread writer([&] {
            std::size_t done = 0;
            while (done < c.input.size()) {
                const ssize_t n = ::write(fds[1], c.input.data() + done, c.input.size() - done);
                // With SIGPIPE ignored, a write to a pipe whose reader has closed returns an error
                // instead of ending the process, and the loop stops.
                if (n <= 0)
                    break;  // the reader has gone
                done += static_cast<std::size_t>(n);
            }
            // A stalling writer leaves its end open, so the reader sees neither data nor end of
            // input and must give up at its timeout.
            if (!c.stalls)
                ::close(fds[1]);
        });
        if (!large)
            writer.join();
        const auto started = std::chrono::steady_clock::now();
        const auto read = launcherLine(2, dash.data(), fds[0], 300ms);
        const auto took = std::chrono::steady_clock::now() - started;
        ::close(fds[0]);
        if (writer.joinable())
            writer.join();
        if (c.stalls)
            ::close(fds[1]);
        EXPECT_EQ(read.text, "");
        EXPECT_EQ(read.refusal, "kelvora: " + c.cause);
        // The refusal names only the cause, never the input itself, so none of the line's text
        // appears in it.
        EXPECT_EQ(read.refusal.find("KL;V2026"), std::string::npos);
        // Every refusal comes within a bound; the stalling case must also have waited at least the
        // 300 ms timeout.
        EXPECT_LT(took, 2s);
        if (c.stalls) {
            EXPECT_GE(took, 300ms);
        }
    }

    // Arguments are checked for the same bounds as standard input but with a "command line:"
    // cause. The descriptor is -1 because no lone "-" is given, and 65536 bytes is one over the
    // 65535-byte limit.
    const std::string broken = "a\xFF" "b";
    const char* brokenArguments[] = {"kelvora", broken.c_str()};
    EXPECT_EQ(launcherLine(2, brokenArguments, -1).refusal, "kelvora: command line: the line is not valid UTF-8 text");
    const std::string huge(65536, 'x');
    const char* hugeArguments[] = {"kelvora", huge.c_str()};
    EXPECT_EQ(launcherLine(2, hugeArguments, -1).refusal, "kelvora: command line: the line is longer than 65535 bytes");
}
