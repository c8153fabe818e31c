/*
 * Parses and prints local date-times of the form YYYY-MM-DDTHH:MM:SS, with an optional fraction of
 * one to three digits. Parsing checks the shape itself and leaves range checks to EncodeDateTime;
 * printing goes through DecodeDateTime.
 */
#include "cli/IsoTimestamp.h"

#include "base/Exceptions.h"

#include <cstdio>

namespace {

// Reads `count` decimal digits at `position`; nothing when any is not a digit.
std::optional<int> Digits(std::string_view text, size_t position, size_t count)
{
    // A field running past the end of the text fails instead of reading out of range.
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Called only after the length check, so index 16 exists; the date and time may be joined by T, t
// or a space.
bool SeparatorsMatch(std::string_view text)
{
    return text[4] == '-' && text[7] == '-' && (text[10] == 'T' || text[10] == 't' || text[10] == ' ')
        && text[13] == ':' && text[16] == ':';
}

// ".m", ".mm" or ".mmm" after the seconds, scaled to milliseconds; 0 when absent.
std::optional<int> Milliseconds(std::string_view fraction)
{
    if (fraction.empty())
        return 0;
    // More than three fraction digits are refused rather than rounded.
    if (fraction[0] != '.' || fraction.size() < 2 || fraction.size() > 4)
        return std::nullopt;
    auto value = Digits(fraction, 1, fraction.size() - 1);
    if (!value)
        return std::nullopt;
    // Shorter fractions are scaled to milliseconds, e.g. ".7" reads 7 and is multiplied twice to
    // 700; ".73" becomes 730.
    for (size_t digits = fraction.size() - 1; digits < 3; ++digits)
        *value *= 10;
    return value;
}

} // namespace

std::optional<TDateTime> ParseIsoLocalTime(std::string_view text)
{
    constexpr size_t kSecondsLength = 19; // YYYY-MM-DDTHH:MM:SS
    if (text.size() < kSecondsLength || !SeparatorsMatch(text))
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    const auto millisecond = Milliseconds(text.substr(kSecondsLength));
    if (!year || !month || !day || !hour || !minute || !second || !millisecond)
        return std::nullopt;
    // The digits are checked only for shape, so a value such as month 13 is left to
    // EncodeDateTime, whose EConvertError turns into nothing.
    try {
        return EncodeDateTime({{*year, *month, *day}, {*hour, *minute, *second, *millisecond}});
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

std::string FormatIsoLocalTime(TDateTime moment)
{
    const DateTimeParts parts = DecodeDateTime(moment);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.date.year, parts.date.month,
                  parts.date.day, parts.time.hour, parts.time.minute, parts.time.second);
    return text;
}
