#pragma once
// Dates of the Republic-of-China calendar: 7-digit texts yyymmdd (the year
// is the Gregorian year minus 1911, with leading zeros).
#include <QDate>
#include <string>

class QLineEdit;

namespace kelvora::startup {

// Today (os::clock(), read once) as "yyymmdd": 14 Dec 2024 -> "1131214",
// 3 May 2010 -> "0990503". From ROC year 1000 on the text has 8 digits.
std::string GetRocToday();
// Today as "y/mm/dd", the year without leading zeros: "113/12/14", "99/05/03".
std::string GetRocTodayText();
// The last day of this month as "yyymmdd": 10 Feb 2024 -> "1130229".
std::string GetRocMonthEnd();

// The same for a given date.
std::string rocDate(QDate date);
std::string rocDateText(QDate date);
std::string rocMonthEnd(QDate date);

// A date typed without its leading zero: when text has exactly length - 1
// characters and is a plain number, it is written with `length` digits
// (length <= 0 means 7): "990503" -> "0990503". Any other text is returned
// unchanged.
std::string padRocDate(const std::string& text, int length = 0);
// Rewrites the box's text that way.
void PadRocDate(QLineEdit* box, int length = 0);

}  // namespace kelvora::startup
