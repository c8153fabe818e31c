#pragma once
// The TIMESTAMP of an RFC 5424 message: an RFC 3339 date and time with up to
// six digits of second fraction and a UTC offset, e.g.
// 2026-12-13T10:58:48.123456+01:00, or 2026-12-13T09:58:48.123456Z where the
// offset is zero.

#include "base/Clock.h"
#include "base/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Rfc5424Timestamp {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;      // 0 to 999999
    int fractionDigits = 6;   // digits written after the seconds, 0 to 6
    int utcOffsetMinutes = 0; // east of UTC positive; zero is written "Z"

    // The current time from the clock seam, with six fraction digits and the
    // local offset (TZ).
    static Rfc5424Timestamp Now();
    // A local date-time, stamped with the offset TZ gives that moment.
    static Rfc5424Timestamp FromLocalDateTime(TDateTime localMoment);
    // A precise local time. An offset that is not a whole number of minutes
    // (only some zones' times before about 1970 have one) cannot be written:
    // such a time is given in UTC with "Z" instead, so it stays the same instant.
    static Rfc5424Timestamp FromPreciseLocalTime(const Clock::PreciseLocalTime &time);

    // Reads a full TIMESTAMP (not the nil "-"). Raises EInvalidRfc5424Message
    // "<context>: <what> at offset N", N counted from `baseOffset`.
    static Rfc5424Timestamp Parse(std::string_view text, std::string_view context = "TIMESTAMP",
                                  size_t baseOffset = 0);

    // Why these fields make no valid TIMESTAMP (a day the month lacks, a
    // fraction that does not fit its digits, ...), or empty when they do.
    std::string Problem() const;

    // The text, appended; the fields are assumed valid (see Problem).
    void AppendTo(std::string &out) const;
    std::string Text() const;
    // The instant: microseconds since 1970-01-01 00:00:00 UTC.
    int64_t UnixMicroseconds() const noexcept;

    // The length of Text().
    size_t TextLength() const noexcept;

    bool operator==(const Rfc5424Timestamp &) const = default;

private:
    // Rewrites these local fields, `offsetSeconds` east of UTC, as UTC.
    void ShiftToUtc(int offsetSeconds);
};
