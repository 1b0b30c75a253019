/*
 * Turns the generator's arguments into SampleOptions, an OptionsError or a HelpRequested, reading
 * left to right. Each value option takes the next argument as its value. After the loop, --out is
 * required. Today, host and user fall back to this machine's values only when their option was
 * absent.
 */
#include "sample_options.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kelvora::sample {
namespace {

// Yields an empty string when gethostname fails. The zeroed buffer, passed one byte short, keeps a
// terminator even if the name is cut off.
std::string machineName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Tries the password entry of the effective user first, then the USER variable, then the literal
// "user", so the result is never empty.
std::string logonName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return "user";
}

// Accepts plain decimal digits only, with no sign or spaces. The 18-digit cap keeps value * 10
// from overflowing long long. For example, "0042" with min 1 gives 42. On any failure, out is left
// unchanged.
bool parseWhole(const std::string& text, long long min, long long max, long long& out)
{
    if (text.empty() || text.size() > 18)
        return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max)
        return false;
    out = value;
    return true;
}

} // namespace

std::string sampleUsage()
{
    return "usage: kelvora_sample --out FILE [--force] [--today YYYY-MM-DD] [--seed N]\n"
           "                      [--orders N] [--host NAME] [--user NAME] [--excel-dir DIR]\n"
           "                      [--data-dir DIR]\n"
           "Writes a sample print-shop database (SQLite) for the cost analysis.\n"
           "  --out FILE        the database file to write (kept unless --force)\n"
           "  --force           replace FILE when it exists\n"
           "  --today DATE      the day counted as today (default: the local date)\n"
           "  --seed N          random seed (default 1); the same options give the same file\n"
           "  --orders N        number of work orders (default 600, at most 300000)\n"
           "  --host NAME       computer name of the workstation that will run the program\n"
           "  --user NAME       its logon user, who becomes the sample's administrator\n"
           "  --excel-dir DIR   that workstation's folder for workbooks (default: none)\n"
           "  --data-dir DIR    folder with schema.sql and views.sql\n";
}

ParsedOptions parseSampleOptions(const std::vector<std::string>& args, const std::string& defaultDataDir)
{
    SampleOptions options;
    options.dataDir = defaultDataDir;
    bool todayGiven = false;
    bool hostGiven = false;
    bool userGiven = false;

    // A repeated option overwrites its earlier value. An error met before --help is returned
    // instead of help.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
            return HelpRequested{};
        if (arg == "--force") {
            options.force = true;
            continue;
        }
        // Every argument other than --help and --force must name a value option.
        const bool takesValue = arg == "--out" || arg == "--today" || arg == "--seed" || arg == "--orders"
            || arg == "--host" || arg == "--user" || arg == "--excel-dir" || arg == "--data-dir";
        if (!takesValue)
            return OptionsError{"unknown option: " + arg};
        if (i + 1 >= args.size())
            return OptionsError{arg + " needs a value"};
        // The next argument is taken as the value even when it begins with "--", and ++i keeps the
        // loop from reading it again as an option.
        const std::string& value = args[++i];
        long long number = 0;
        if (arg == "--out") {
            if (value.empty())
                return OptionsError{"--out needs a file name"};
            options.outPath = value;
        } else if (arg == "--today") {
            const auto date = parseIsoDate(value);
            if (!date)
                return OptionsError{"--today wants a date YYYY-MM-DD after 1911, not: " + value};
            options.today = *date;
            todayGiven = true;
        } else if (arg == "--seed") {
            // Zero is allowed. The upper bound is the largest 18-digit number parseWhole can read.
            if (!parseWhole(value, 0, 999999999999999999LL, number))
                return OptionsError{"--seed wants a whole number, not: " + value};
            options.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--orders") {
            if (!parseWhole(value, 1, kMaxOrders, number))
                return OptionsError{"--orders wants a whole number from 1 to " + std::to_string(kMaxOrders)
                                    + ", not: " + value};
            options.orders = static_cast<long>(number);
        } else if (arg == "--host") {
            // An empty host is kept as given, unlike an empty --user.
            options.host = value;
            hostGiven = true;
        } else if (arg == "--user") {
            if (value.empty())
                return OptionsError{"--user needs a name"};
            options.user = value;
            userGiven = true;
        } else if (arg == "--excel-dir") {
            options.excelFolder = value;
        } else if (arg == "--data-dir") {
            options.dataDir = value;
        }
    }
    // This is checked after the loop, so --out may appear anywhere on the line.
    if (options.outPath.empty())
        return OptionsError{"--out FILE is required"};
    // The local date is read only when --today was absent. dataDir was set before the loop, so
    // --data-dir overrides it, and excelFolder stays empty unless given.
    if (!todayGiven)
        options.today = localToday();
    if (!hostGiven)
        options.host = machineName();
    if (!userGiven)
        options.user = logonName();
    return options;
}

} // namespace kelvora::sample
