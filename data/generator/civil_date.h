#pragma once
// Calendar dates for the sample data: Gregorian dates as day numbers, and
// their ROC texts (yyymmdd: Gregorian year minus 1911, three digits).
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::sample {

struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};

// Days since 1970-01-01 and back.
long dayNumber(const CivilDate& date);
CivilDate civilDate(long dayNumber);

// "YYYY-MM-DD" with a real calendar date; nothing otherwise.
std::optional<CivilDate> parseIsoDate(std::string_view text);

// The local date of the machine.
CivilDate localToday();

int daysInMonth(int year, int month);

// "1131214" for 2024-12-14.
std::string rocDate(const CivilDate& date);
std::string rocDate(long dayNumber);

} // namespace kelvora::sample
