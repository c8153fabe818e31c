/*
 * Parses integers from text. TryStrToInt skips leading spaces and takes a sign, then chooses
 * hexadecimal by prefix or decimal otherwise. It hands the digits to a parser that bounds the
 * magnitude. StrToInt turns a failure into an exception.
 */
#include "base/IntConvert.h"

#include "base/Exceptions.h"

#include <string>

int HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

std::optional<uint32_t> ParseHex(std::string_view digits) noexcept
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(d);
        // Checked after each digit so the 64-bit accumulator never overflows; nine digits such as
        // $100000000 fail.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// Magnitude of a decimal number; up to 2^31 so that the sign can be applied.
std::optional<uint64_t> ParseDecimal(std::string_view digits) noexcept
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // The bound is 2^31 rather than 2^31-1 so that -2147483648 parses; a positive 2^31 is
        // rejected later.
        if (value > 0x80000000ull)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int32_t> TryStrToInt(std::string_view text) noexcept
{
    size_t i = 0;
    // Only the space character is skipped; a leading tab makes the text fail.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);

    size_t hexPrefix = 0;
    // A lone x is also a prefix, so "x1F" is 31; "0" alone stays decimal because the two-character
    // test needs a second character.
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        hexPrefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        hexPrefix = 2;

    if (hexPrefix > 0) {
        const auto bits = ParseHex(rest.substr(hexPrefix));
        if (!bits)
            return std::nullopt;
        // Two's complement wrap, as the 32-bit register would do it.
        const uint32_t magnitude = *bits;
        // Negating wraps modulo 2^32: "-$1" gives 0xFFFFFFFF, read as -1, and "$FFFFFFFF" gives -1
        // as well.
        const uint32_t value = negative ? (0u - magnitude) : magnitude;
        return static_cast<int32_t>(value);
    }

    const auto magnitude = ParseDecimal(rest);
    if (!magnitude)
        return std::nullopt;
    if (negative)
        return static_cast<int32_t>(-static_cast<int64_t>(*magnitude));
    if (*magnitude > 0x7FFFFFFFull)
        return std::nullopt;
    return static_cast<int32_t>(*magnitude);
}

int32_t StrToInt(std::string_view text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}
