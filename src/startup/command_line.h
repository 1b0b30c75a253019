#pragma once
// The launcher's command line.
//
// The program gets it in one of two ways (launcherLine):
//   * on standard input, when its only argument is "-": the first line, up
//     to its LF (a CR before it is dropped) or to the end of the input. The
//     preferred way: the token never shows in the process list
//     (/proc/PID/cmdline), which every local user can read.
//   * as its arguments argv[1..] joined with single blanks, for launchers
//     that can only pass arguments.
// Either way the line is outside input, taken in one place and bounded: at
// most 64 KiB (LauncherLineLimit, the LF included), well-formed UTF-8, and
// on standard input within 5 seconds (LauncherLineWait) of the start, so a
// launcher that writes part of a line and then nothing cannot hold the
// program. A line that breaks a bound (or no line at all: an input closed
// at once) is refused: start-up then shows "引數錯誤" as for a line without
// the token, and names the cause, never a value, on standard error.
// The launcher writes:
//
//   <token> -AD=<admin> -NAME=<user> -ID=<employee> -XLS=<ext> -DOC=<ext> -PID=<pid>
//
// The launch token (installation setting, see installation_settings.h) may
// stand anywhere; it is matched case-sensitively as a substring. The six
// tags follow in this fixed order, each directly followed by its value.
// How the values are cut:
//   * Each tag is found at its first occurrence in the whole line,
//     case-sensitively ("-name=" is no tag).
//   * Exactly one separator character stands ahead of every tag after the
//     first ("-AD="); it belongs to no value. A value runs from right after
//     its tag to the character before that separator and is not trimmed:
//     "-AD=ann  -NAME=" gives "ann " (two blanks: one stays in the value);
//     "-AD=ann-NAME=" gives "an" (no separator: the last character goes).
//   * A missing tag, or a next tag that begins at or before the first
//     character of the value ahead of it ("-AD=-NAME=..."), stops the cut
//     there with an error; the values stored before stay. A next tag right
//     after one separator gives an empty value ("-AD= -NAME=" gives "").
//   * The values are stored in tag order, each once the next tag is found:
//     -AD= AdminUserName, -NAME= CurrentUserName, -ID= EmployeeId, -XLS=
//     ExcelFileExt; -DOC= is cut and not used.
//   * The -PID= value is the whole rest of the line: optional blanks, an
//     optional sign, digits with an optional fraction ("1234", " 1234",
//     "+12.5"); anything else (empty, trailing text, the token after it)
//     stops the cut and leaves LauncherWindow 0.
//   * A line without "-AD=" stops the cut at once (nothing stored).
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvora::startup {

struct SharedValues;

// A tag that cannot be cut; what() is the message the settings load shows.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when `token` is not empty and stands in `line` (case-sensitive).
bool containsLaunchToken(std::string_view line, std::string_view token);

// Cuts the six tags of `line` into `values` as described above; throws
// CommandLineError at the first tag that cannot be cut.
void cutLaunchTags(std::string_view line, SharedValues& values);

inline constexpr std::size_t LauncherLineLimit = 64 * 1024;
inline constexpr std::chrono::seconds LauncherLineWait{5};

// The launcher's line, or why it was refused.
struct LauncherLine {
    std::string text;     // the line; empty when refused
    std::string refusal;  // "kelvora: <source>: <cause>"; empty when the line was taken
};

// The arguments 1.. joined with single blanks, byte for byte.
std::string joinArguments(int argc, const char* const* argv);

// The launcher's line: with "-" as the only argument, the first line read
// from the descriptor `input` (standard input) within `wait`; else
// joinArguments(argc, argv). Bounded and checked as described above.
LauncherLine launcherLine(int argc, const char* const* argv, int input,
                          std::chrono::milliseconds wait = LauncherLineWait);

}  // namespace kelvora::startup
