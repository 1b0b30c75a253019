#include "startup/command_line.h"

#include "startup/shared_values.h"

#include <QString>

#include <array>
#include <charconv>
#include <cstring>
#include <istream>

namespace kelvora::startup {
namespace {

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
    if (digits == 0 || i != text.size())
        return false;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = negative ? -number : number;
    return true;
}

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

}  // namespace

bool containsLaunchToken(std::string_view line, std::string_view token)
{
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
        target(values, next - 1, unused) = std::string(line.substr(valueAt, nextAt - 1 - valueAt));
        valueAt = nextAt + Tags[next].size();
    }
    double pid = 0;
    if (!parsePid(line.substr(valueAt), pid))
        throw CommandLineError("命令列的 -PID= 值不是數字");
    values.LauncherWindow = pid;
}

std::string joinArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        // Decoded as UTF-8: a byte that is not UTF-8 becomes U+FFFD, so the
        // values never carry broken text into SQL or onto the screen.
        if (argv[i])
            line += QString::fromUtf8(argv[i]).toStdString();
    }
    return line;
}

std::string launcherLine(int argc, const char* const* argv, std::istream& input)
{
    if (argc != 2 || !argv[1] || std::strcmp(argv[1], "-") != 0)
        return joinArguments(argc, argv);
    std::string line;
    std::getline(input, line);
    if (line.ends_with('\r'))
        line.pop_back();
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toStdString();
}

}  // namespace kelvora::startup
