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
