/*
 * Takes the launcher's line from standard input or from the joined arguments, refusing it when
 * oversized, incomplete or not UTF-8. It also cuts the six tags of that line into the shared
 * values. cutLaunchTags walks Tags in order, letting each next tag's position end the value before
 * it. target maps a tag's index to its field, and the rest after -PID= must pass parsePid.
 * launcherLine returns either the line or a refusal, never both.
 */
#include "startup/command_line.h"

#include "platform/os/bounded_read.h"
#include "platform/values/utf8_text.h"
#include "startup/shared_values.h"

#include <array>
#include <charconv>
#include <cstring>

namespace kelvora::startup {
namespace {

// The order of Tags is the order the cut expects, and target's indexes depend on it.
constexpr std::array<std::string_view, 6> Tags = {"-AD=", "-NAME=", "-ID=", "-XLS=", "-DOC=", "-PID="};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Optional blanks, an optional sign, digits with an optional fraction, and
// nothing else. Sets value when it is one.
bool parsePid(std::string_view text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    // The sign is taken here because std::from_chars for floating point does not accept a leading
    // '+'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) { ++i; ++digits; }
    }
    // "12a" stops at 'a', so i falls short of the end; "." alone has no digits; both fail.
    if (digits == 0 || i != text.size())
        return false;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    // from_chars must consume exactly the checked digits; anything left over rejects the value.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = negative ? -number : number;
    return true;
}

// Index 4, -DOC=, writes into the caller's discarded string.
std::string& target(SharedValues& values, std::size_t tag, std::string& unused)
{
    switch (tag) {
    case 0: return values.AdminUserName;
    case 1: return values.CurrentUserName;
    case 2: return values.EmployeeId;
    case 3: return values.ExcelFileExt;
    default: return unused;  // -DOC=: cut, not used
    }
}

// "5 seconds", or "300 ms" for a wait of no whole seconds.
std::string waitText(std::chrono::milliseconds wait)
{
    // 5000 ms gives "5 seconds" and 300 ms gives "300 ms".
    if (wait.count() % 1000 == 0)
        return std::to_string(wait.count() / 1000) + " seconds";
    return std::to_string(wait.count()) + " ms";
}

}  // namespace

bool containsLaunchToken(std::string_view line, std::string_view token)
{
    // The empty check matters because finding an empty view always succeeds.
    return !token.empty() && line.find(token) != std::string_view::npos;
}

void cutLaunchTags(std::string_view line, SharedValues& values)
{
    std::size_t tagAt = line.find(Tags[0]);
    if (tagAt == std::string_view::npos)
        throw CommandLineError("命令列缺少 " + std::string(Tags[0]) + " 標記");
    std::size_t valueAt = tagAt + Tags[0].size();
    std::string unused;
    for (std::size_t next = 1; next < Tags.size(); ++next) {
        const std::size_t nextAt = line.find(Tags[next]);
        if (nextAt == std::string_view::npos)
            throw CommandLineError("命令列缺少 " + std::string(Tags[next]) + " 標記");
        // One separator stands ahead of the next tag; a tag that begins at or
        // before the first character of the value cannot end it.
        if (nextAt <= valueAt)
            throw CommandLineError("命令列的 " + std::string(Tags[next]) + " 標記位置不對");
        // For "-AD=ann -NAME=", valueAt is 4 and nextAt is 8, giving length 8-1-4=3, that is
        // "ann".
        target(values, next - 1, unused) = std::string(line.substr(valueAt, nextAt - 1 - valueAt));
        valueAt = nextAt + Tags[next].size();
    }
    double pid = 0;
    if (!parsePid(line.substr(valueAt), pid))
        throw CommandLineError("命令列的 -PID= 值不是數字");
    // Set only after the value parses, so a failed cut leaves LauncherWindow as it was.
    values.LauncherWindow = pid;
}

std::string joinArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        // A null argument adds nothing, though its separating blank is still written.
        if (argv[i])
            line += argv[i];
    }
    return line;
}

LauncherLine launcherLine(int argc, const char* const* argv, int input, std::chrono::milliseconds wait)
{
    // Standard input is used only when "-" is the sole argument; anything else is joined argv.
    const bool fromInput = argc == 2 && argv[1] && std::strcmp(argv[1], "-") == 0;
    const std::string source = fromInput ? "standard input" : "command line";
    const auto refused = [&source](const std::string& cause) {
        return LauncherLine{{}, "kelvora: " + source + ": " + cause};
    };
    const std::string limit = std::to_string(LauncherLineLimit);
    std::string line;
    if (fromInput) {
        os::FirstLine read = os::readFirstLine(input, LauncherLineLimit, wait);
        switch (read.result) {
        case os::LineRead::Line:
            line = std::move(read.text);
            break;
        case os::LineRead::TooLong:
            return refused("no line end within the first " + limit + " bytes");
        case os::LineRead::Stalled:
            return refused("no line within " + waitText(wait));
        case os::LineRead::Closed:
            return refused("the input ended before a line");
        case os::LineRead::Failed:
            return refused("the input cannot be read (" + read.failure + ")");
        }
        // Only one trailing CR is dropped, so a CRLF line ends like an LF line.
        if (line.ends_with('\r'))
            line.pop_back();
    } else {
        line = joinArguments(argc, argv);
        // Joined lines of 65536 bytes or more are refused, keeping at most 65535 bytes, the same
        // bound the input read has with its LF.
        if (line.size() >= LauncherLineLimit)
            return refused("the line is longer than " + std::to_string(LauncherLineLimit - 1) + " bytes");
    }
    // Both sources pass the same UTF-8 check before the line is returned.
    if (!values::isUtf8(line))
        return refused("the line is not valid UTF-8 text");
    return {std::move(line), {}};
}

}  // namespace kelvora::startup
