/*
 * Converts between Gregorian dates and day numbers counted from 1970-01-01, checks "YYYY-MM-DD"
 * texts and writes ROC yyymmdd texts. rocDate(long) goes through civilDate, and parseIsoDate
 * relies on daysInMonth to bound the day.
 */
#include "civil_date.h"

#include <cstdio>
#include <ctime>

namespace kelvora::sample {

// Howard Hinnant's days-from-civil algorithm (proleptic Gregorian calendar).
long dayNumber(const CivilDate& date)
{
    // Years are counted from March, so February's leap day falls at the end of the year. Tracing
    // 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 4*146097+135080-719468
    // gives 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (date.month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilDate(long z)
{
    // Reverses dayNumber with the same March-based split into 400-year eras; January and February
    // then move the year back up by one.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

int daysInMonth(int year, int month)
{
    // Indexed by months 1 to 12. By the Gregorian leap rule, February has 29 days in 2000 and 2024
    // but 28 in 1900.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[(month - 1) % 12];
}

std::optional<CivilDate> parseIsoDate(std::string_view text)
{
    // Only the fixed shape with digits in every part passes: "2024-2-5" fails on its length, and
    // "2024-02-30" fails later because daysInMonth gives 29.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = 0; i < lengths[p]; ++i) {
            const char c = text[starts[p] + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    CivilDate d{parts[0], parts[1], parts[2]};
    // ROC dates need a year after 1911 and at most three digits.
    if (d.year < 1912 || d.year > 2910 || d.month < 1 || d.month > 12 || d.day < 1
        || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

CivilDate localToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Uses the POSIX localtime_r so no shared static tm is involved; tm_year counts from 1900 and
    // tm_mon from 0.
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string rocDate(const CivilDate& date)
{
    char text[16];
    // The year 1912 gives "001". The parse range, which ends at 2910, keeps the ROC year within
    // three digits.
    std::snprintf(text, sizeof text, "%03d%02d%02d", date.year - 1911, date.month, date.day);
    return text;
}

std::string rocDate(long day)
{
    return rocDate(civilDate(day));
}

} // namespace kelvora::sample
