// libFuzzer target: the text-to-integer conversion, checked against an
// independent reading of its rules.

#include "base/Exceptions.h"
#include "base/IntConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Aborting makes libFuzzer keep the input as a crash, with the broken property named on standard
// error.
void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "conversion property violated: %s\n", what);
        std::abort();
    }
}

// The rules, read straight: blanks, a sign, then decimal digits or
// hexadecimal ones after "$", "x", "X", "0x" or "0X", and nothing else.
std::optional<int32_t> ExpectedValue(std::string_view text)
{
    // Only spaces count as leading blanks. Text that is empty, or holds nothing but spaces, has no
    // value.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    bool negative = false;
    // At most one sign is taken. "+-5" is refused later, because '-' is not a digit.
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);
    int base = 10;
    // "0x" is tested before "x", so "0x1F", "x1F" and "$1F" all read 31.
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        rest.remove_prefix(2), base = 16;
    else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X"))
        rest.remove_prefix(1), base = 16;
    if (rest.empty())
        return std::nullopt;
    unsigned __int128 magnitude = 0;
    // Any other character refuses the whole text, and that includes a trailing space.
    for (char c : rest) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Saturates far above any 32-bit value, however many digits follow.
        magnitude = std::min<unsigned __int128>(magnitude * base + digit, static_cast<unsigned __int128>(1) << 80);
    }
    // Hexadecimal text takes any 32-bit pattern as two's complement. "$FFFFFFFF" is -1, and "-$1"
    // negates the bits to 0xFFFFFFFF, which is also -1.
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        const uint32_t bits = static_cast<uint32_t>(magnitude);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    // Decimal text must fit the signed range: "-2147483648" converts, "2147483648" does not.
    const __int128 value = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<int32_t> value = TryStrToInt(text);
    Check(value == ExpectedValue(text), "agrees with the rules");

    try {
        const int32_t converted = StrToInt(text);
        Check(value && converted == *value, "StrToInt converts what TryStrToInt converts");
    } catch (const EConvertError &e) {
        Check(!value, "StrToInt refuses what TryStrToInt refuses");
        // A refusal must carry exactly this message, with the input in quotes.
        Check(e.Message() == "'" + text + "' is not a valid integer value", "error text");
    }

    if (value) {
        // The decimal text of every accepted value must convert back to that same value.
        Check(TryStrToInt(std::to_string(*value)) == value, "decimal round trip");
    }
    return 0;
}
