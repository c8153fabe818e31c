#pragma once
// Date-time as the system counts it: days since 30 December 1899 as a double,
// the fraction being the time of day, always local time.

#include <cstdint>

using TDateTime = double;

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

struct DateTimeParts {
    DateParts date;
    TimeParts time;
};

bool IsLeapYear(int year) noexcept;
int DaysInMonth(int year, int month) noexcept;

// Raise EConvertError "Invalid argument to date encode" (for a day the month
// lacks, a month outside 1..12, a year outside 1..9999) and
// "Invalid argument to time encode" respectively.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateTime EncodeDateTime(const DateTimeParts &parts);

// Decoding rounds to whole milliseconds (to absorb floating-point noise) and
// keeps them apart, so callers that want seconds simply drop the milliseconds.
DateParts DecodeDate(TDateTime value) noexcept;
TimeParts DecodeTime(TDateTime value) noexcept;
DateTimeParts DecodeDateTime(TDateTime value) noexcept;

int YearOf(TDateTime value) noexcept;

// Calendar arithmetic on days counted from 1970-01-01 in the proleptic
// Gregorian calendar, for any year (no range check; H. Hinnant's algorithms).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) noexcept
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
DateParts CivilFromDays(int64_t days) noexcept;

// Division rounding toward minus infinity, so that a count before 1970 splits
// into a whole unit and a non-negative remainder.
constexpr int64_t FloorDiv(int64_t value, int64_t divisor) noexcept
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}
