/*
 * Converts between the day-count date-time and calendar parts. Encoding validates the parts and
 * moves the day count from a 1970-01-01 origin to 1899-12-30; decoding goes through Split, then
 * through CivilFromDays or division into units. Before the epoch the sign belongs to the date
 * alone, so the time of day is the magnitude of the fraction.
 */
#include "base/DateTime.h"

#include "base/Exceptions.h"

#include <cmath>

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// Whole days and the time of day in milliseconds. Before the epoch the date
// part is truncated toward zero and the time is the magnitude of the fraction.
void Split(TDateTime value, int64_t &days, int64_t &msOfDay) noexcept
{
    // Non-finite values and those beyond a billion days decode as 1899-12-30 00:00, which keeps
    // the int64 conversion in range.
    if (!std::isfinite(value) || std::fabs(value) > 1e9) {
        days = 0;
        msOfDay = 0;
        return;
    }
    const double whole = std::trunc(value);
    days = static_cast<int64_t>(whole);
    msOfDay = std::llround(std::fabs(value - whole) * static_cast<double>(kMillisecondsPerDay));
    // Rounding can reach a full day, as 0.99999999999 gives 86400000 ms; clamping yields
    // 23:59:59.999 rather than hour 24.
    if (msOfDay >= kMillisecondsPerDay)
        msOfDay = kMillisecondsPerDay - 1;
}

} // namespace

DateParts CivilFromDays(int64_t z) noexcept
{
    // Moves the origin to 0000-03-01 so that leap days end each counting year; eras are 400-year
    // cycles of 146097 days, floored for negative counts. Day 0 gives era 4, doe 135080, yoe 369,
    // doy 306 and mp 10, hence 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, hence the added year.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeapYear(int year) noexcept
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) noexcept
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    // 1970-01-01 becomes 25569, since the offset is -25569.
    return static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    const int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    // 12:00:00.000 is 43200000 ms, giving 0.5.
    return static_cast<double>(ms) / static_cast<double>(kMillisecondsPerDay);
}

TDateTime EncodeDateTime(const DateTimeParts &parts)
{
    const TDateTime date = EncodeDate(parts.date.year, parts.date.month, parts.date.day);
    const TDateTime time = EncodeTime(parts.time.hour, parts.time.minute, parts.time.second, parts.time.millisecond);
    // 1899-12-29 06:00 is -1 and 0.25, giving -1.25, which Split reads back as day -1 and 6 hours.
    return date < 0 ? date - time : date + time;
}

DateParts DecodeDate(TDateTime value) noexcept
{
    int64_t days = 0, ms = 0;
    Split(value, days, ms);
    return CivilFromDays(days + kEpochOffset);
}

TimeParts DecodeTime(TDateTime value) noexcept
{
    int64_t days = 0, ms = 0;
    Split(value, days, ms);
    TimeParts t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

DateTimeParts DecodeDateTime(TDateTime value) noexcept
{
    return {DecodeDate(value), DecodeTime(value)};
}

int YearOf(TDateTime value) noexcept
{
    return DecodeDate(value).year;
}
