/*
 * Converts Rfc5424Timestamp values to and from RFC 5424 TIMESTAMP text and to a microsecond count.
 * Parse reads the fixed layout field by field with a Cursor and keeps how many fraction digits
 * were given. Problem checks values set by hand, AppendTo writes the layout back, and TextLength
 * predicts that output's length for Rfc5424Message::EncodedLength. Local times from Clock enter
 * through FromPreciseLocalTime, which moves to UTC when the offset is not a whole number of
 * minutes.
 */
#include "syslog/Rfc5424Timestamp.h"

#include "syslog/Rfc5424Text.h"

#include <array>

namespace {

// Indexed by 6 minus the fraction digit count to scale between the written fraction and
// microseconds: 3 digits use 1000.
constexpr std::array<int, 7> kPowersOfTen = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kMaxFractionDigits = 6;
// 1439 minutes, the largest offset an hh:mm field with hours 0 to 23 can write.
constexpr int kMaxOffsetMinutes = 23 * 60 + 59;
constexpr int64_t kSecondsPerDay = 86400;

// Appends value as exactly `width` decimal digits (value fits them).
void AppendDigits(std::string &out, int value, int width)
{
    char digits[8];
    // Fills from the right, so 7 at width 2 gives "07"; the buffer holds at most 8 digits.
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<size_t>(width));
}

// Reads exactly `count` digits at the cursor as a number in [lowest, highest].
int ReadNumber(Rfc5424Text::Cursor &cursor, int count, int lowest, int highest, std::string_view what)
{
    // Errors for a missing digit and for an out-of-range value both point at the number's first
    // digit.
    const size_t start = cursor.Position();
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (cursor.AtEnd() || !Rfc5424Text::IsDigit(cursor.Peek()))
            cursor.Fail(std::string(what) + " needs " + std::to_string(count) + " digits", start);
        value = value * 10 + (cursor.Peek() - '0');
        cursor.Advance();
    }
    if (value < lowest || value > highest)
        cursor.Fail(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(lowest) +
                        " to " + std::to_string(highest),
                    start);
    return value;
}

} // namespace

Rfc5424Timestamp Rfc5424Timestamp::Now()
{
    return FromPreciseLocalTime(Clock::PreciseNow());
}

Rfc5424Timestamp Rfc5424Timestamp::FromLocalDateTime(TDateTime localMoment)
{
    return FromPreciseLocalTime(Clock::PreciseLocalTimeOf(localMoment));
}

Rfc5424Timestamp Rfc5424Timestamp::FromPreciseLocalTime(const Clock::PreciseLocalTime &time)
{
    Rfc5424Timestamp stamp;
    stamp.year = time.year;
    stamp.month = time.month;
    stamp.day = time.day;
    stamp.hour = time.hour;
    stamp.minute = time.minute;
    stamp.second = time.second;
    stamp.microsecond = time.microsecond;
    stamp.fractionDigits = kMaxFractionDigits;
    // The offset is written as hh:mm, so leftover seconds cannot be kept: 19800 s gives 330
    // minutes with no remainder and stays, while 3725 s leaves 5 and the time is moved to UTC.
    stamp.utcOffsetMinutes = time.utcOffsetSeconds / 60;
    if (time.utcOffsetSeconds % 60 != 0)
        stamp.ShiftToUtc(time.utcOffsetSeconds);
    return stamp;
}

void Rfc5424Timestamp::ShiftToUtc(int offsetSeconds)
{
    // Zeroed first so that UnixMicroseconds reads the fields as plain wall-clock time; the exact
    // offset in seconds is then subtracted, which the truncated minute count could not do. The
    // microsecond field stays as it is, since the shift is in whole seconds.
    utcOffsetMinutes = 0;
    // FloorDiv rounds down for negative counts too: a utcSeconds of -1 gives days -1 and second of
    // day 86399, so 23:59:59 on the day before day 0.
    const int64_t utcSeconds = FloorDiv(UnixMicroseconds(), 1'000'000) - offsetSeconds;
    const int64_t days = FloorDiv(utcSeconds, kSecondsPerDay);
    const int64_t secondOfDay = utcSeconds - days * kSecondsPerDay;
    const DateParts date = CivilFromDays(days);
    year = date.year;
    month = date.month;
    day = date.day;
    hour = static_cast<int>(secondOfDay / 3600);
    minute = static_cast<int>(secondOfDay / 60 % 60);
    second = static_cast<int>(secondOfDay % 60);
}

Rfc5424Timestamp Rfc5424Timestamp::Parse(std::string_view text, std::string_view context, size_t baseOffset)
{
    Rfc5424Text::Cursor cursor(text, context, baseOffset);
    Rfc5424Timestamp stamp;
    // Each ReadNumber consumes an exact digit count, which enforces the fixed layout without a
    // separate length check.
    stamp.year = ReadNumber(cursor, 4, 0, 9999, "year");
    cursor.Expect('-', "'-' after the year");
    stamp.month = ReadNumber(cursor, 2, 1, 12, "month");
    cursor.Expect('-', "'-' after the month");
    const size_t dayStart = cursor.Position();
    stamp.day = ReadNumber(cursor, 2, 1, 31, "day");
    // Checked only once year and month are known; the error points at the day's first digit.
    if (stamp.day > DaysInMonth(stamp.year, stamp.month))
        cursor.Fail("day " + std::to_string(stamp.day) + " does not exist in that month", dayStart);
    cursor.Expect('T', "'T' between date and time");
    stamp.hour = ReadNumber(cursor, 2, 0, 23, "hour");
    cursor.Expect(':', "':' after the hour");
    stamp.minute = ReadNumber(cursor, 2, 0, 59, "minute");
    cursor.Expect(':', "':' after the minute");
    // Seconds stop at 59, so a leap-second value of 60 is refused.
    stamp.second = ReadNumber(cursor, 2, 0, 59, "second");
    stamp.fractionDigits = 0;
    if (!cursor.AtEnd() && cursor.Peek() == '.') {
        cursor.Advance();
        while (!cursor.AtEnd() && Rfc5424Text::IsDigit(cursor.Peek())) {
            // Fails on a seventh digit, at that digit's offset, before it is added.
            if (stamp.fractionDigits == kMaxFractionDigits)
                cursor.Fail("second fraction has more than 6 digits");
            stamp.microsecond = stamp.microsecond * 10 + (cursor.Peek() - '0');
            ++stamp.fractionDigits;
            cursor.Advance();
        }
        if (stamp.fractionDigits == 0)
            cursor.Fail("second fraction needs a digit after '.'");
        // Scales the digits up to microseconds: ".25" reads 25 with 2 digits and is multiplied by
        // 10000 to 250000. fractionDigits is kept so AppendTo writes the same count back, ".250"
        // staying three digits.
        stamp.microsecond *= kPowersOfTen[static_cast<size_t>(kMaxFractionDigits - stamp.fractionDigits)];
    }
    if (cursor.AtEnd())
        cursor.Fail("missing UTC offset ('Z' or +hh:mm)");
    const char sign = cursor.Peek();
    if (sign == 'Z') {
        cursor.Advance();
    } else if (sign == '+' || sign == '-') {
        cursor.Advance();
        const int hours = ReadNumber(cursor, 2, 0, 23, "offset hour");
        cursor.Expect(':', "':' in the UTC offset");
        const int minutes = ReadNumber(cursor, 2, 0, 59, "offset minute");
        // The sign applies to the whole offset: "-05:30" gives -330, and "-00:00" gives 0, which
        // AppendTo writes as "Z".
        stamp.utcOffsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
    } else {
        cursor.Fail("expected 'Z' or a UTC offset (+hh:mm)");
    }
    // The whole text must be the timestamp; nothing may follow the offset.
    if (!cursor.AtEnd())
        cursor.Fail("unexpected character after the UTC offset");
    return stamp;
}

std::string Rfc5424Timestamp::Problem() const
{
    if (year < 0 || year > 9999)
        return "TIMESTAMP year is outside 0000 to 9999";
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return "TIMESTAMP date does not exist";
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return "TIMESTAMP time of day is out of range";
    if (fractionDigits < 0 || fractionDigits > kMaxFractionDigits)
        return "TIMESTAMP second fraction must have 0 to 6 digits";
    // The digit-count check above runs first, so this index stays within 0 to 6. With 3 digits the
    // microseconds must be a multiple of 1000, so 123400 is refused, since AppendTo would drop its
    // last digits.
    if (microsecond < 0 || microsecond > 999'999 ||
        microsecond % kPowersOfTen[static_cast<size_t>(kMaxFractionDigits - fractionDigits)] != 0)
        return "TIMESTAMP microseconds do not fit the number of fraction digits";
    if (utcOffsetMinutes < -kMaxOffsetMinutes || utcOffsetMinutes > kMaxOffsetMinutes)
        return "TIMESTAMP UTC offset is outside -23:59 to +23:59";
    return {};
}

void Rfc5424Timestamp::AppendTo(std::string &out) const
{
    AppendDigits(out, year, 4);
    out.push_back('-');
    AppendDigits(out, month, 2);
    out.push_back('-');
    AppendDigits(out, day, 2);
    out.push_back('T');
    AppendDigits(out, hour, 2);
    out.push_back(':');
    AppendDigits(out, minute, 2);
    out.push_back(':');
    AppendDigits(out, second, 2);
    if (fractionDigits > 0) {
        out.push_back('.');
        // Scales back down: 250000 microseconds with 3 digits gives 250, written as "250".
        AppendDigits(out, microsecond / kPowersOfTen[static_cast<size_t>(kMaxFractionDigits - fractionDigits)],
                     fractionDigits);
    }
    if (utcOffsetMinutes == 0) {
        out.push_back('Z');
        return;
    }
    // Written as a sign and then hh:mm of the magnitude: -330 becomes "-05:30".
    const int magnitude = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    out.push_back(utcOffsetMinutes < 0 ? '-' : '+');
    AppendDigits(out, magnitude / 60, 2);
    out.push_back(':');
    AppendDigits(out, magnitude % 60, 2);
}

std::string Rfc5424Timestamp::Text() const
{
    std::string text;
    text.reserve(32);
    AppendTo(text);
    return text;
}

size_t Rfc5424Timestamp::TextLength() const noexcept
{
    // YYYY-MM-DDThh:mm:ss, the fraction with its dot, then "Z" or "+hh:mm".
    const size_t fraction = fractionDigits > 0 ? 1 + static_cast<size_t>(fractionDigits) : 0;
    // Must match what AppendTo writes: 3 fraction digits and an offset of +02:00 give 19 + 4 + 6 =
    // 29.
    return 19 + fraction + (utcOffsetMinutes == 0 ? 1 : 6);
}

int64_t Rfc5424Timestamp::UnixMicroseconds() const noexcept
{
    // Any year 0 to 9999: the date-time count of the rest of the system starts at year 1.
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Local fields minus the offset: 10:00:00 at +02:00 subtracts 7200 seconds, the same instant
    // as 08:00:00 Z.
    const int64_t seconds = days * kSecondsPerDay + (int64_t{hour} * 60 + minute) * 60 + second - int64_t{utcOffsetMinutes} * 60;
    return seconds * 1'000'000 + microsecond;
}
