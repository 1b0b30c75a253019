/*
 * Converts dates to Republic-of-China calendar texts by taking 1911 from the year and writing the
 * parts through digit masks. The Get forms read today from os::clock(), and the padding helpers
 * put back a dropped leading zero.
 */
#include "startup/roc_dates.h"

#include "platform/os/clock.h"
#include "platform/values/value_text.h"

#include <QLineEdit>

namespace kelvora::startup {
namespace {

std::string twoDigits(int number) { return values::formatNumber(number, "00"); }

}  // namespace

std::string rocDate(QDate date)
{
    // 14 Dec 2024: (2024 - 1911) * 10000 + 12 * 100 + 14 = 1131214, written "1131214"; 3 May 2010
    // gives 990503, padded by the mask to "0990503".
    const double number = (date.year() - 1911) * 10000.0 + date.month() * 100 + date.day();
    return values::formatNumber(number, "0000000");
}

std::string rocDateText(QDate date)
{
    return values::formatNumber(date.year() - 1911, "0") + "/" + twoDigits(date.month()) + "/"
           + twoDigits(date.day());
}

std::string rocMonthEnd(QDate date)
{
    // The year is padded to three digits and the day is the month's length: 10 Feb 2024 gives
    // "113" + "02" + "29".
    return values::formatNumber(date.year() - 1911, "000") + twoDigits(date.month())
           + twoDigits(date.daysInMonth());
}

std::string GetRocToday() { return rocDate(os::clock().today()); }

std::string GetRocTodayText() { return rocDateText(os::clock().today()); }

std::string GetRocMonthEnd() { return rocMonthEnd(os::clock().today()); }

std::string padRocDate(const std::string& text, int length)
{
    if (length <= 0)
        length = 7;
    // Only a text exactly one character short is padded; an empty text comes back as it is, even
    // when length is 1.
    if (text.size() != static_cast<std::size_t>(length - 1) || text.empty())
        return text;
    for (const char c : text)
        if (c < '0' || c > '9')
            return text;  // not a plain number ("-" is typed in these boxes too)
    return std::string(1, '0') + text;
}

void PadRocDate(QLineEdit* box, int length)
{
    if (!box)
        return;
    const std::string text = box->text().toStdString();
    const std::string padded = padRocDate(text, length);
    if (padded != text)
        box->setText(QString::fromStdString(padded));
}

}  // namespace kelvora::startup
