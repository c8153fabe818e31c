/*
 * Converts between bytes and text of two hexadecimal digits per byte: BytesToHex writes spaced
 * pairs, and HexToBytes reads pairs back while skipping separators.
 */
#include "cli/HexText.h"

#include "base/IntConvert.h"

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':';
}

} // namespace

std::string BytesToHex(const TIdBytes &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Three characters per byte, two digits and a space, which is one more than the result needs.
    hex.reserve(bytes.size() * 3);
    for (uint8_t byte : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::optional<TIdBytes> HexToBytes(std::string_view text)
{
    TIdBytes bytes;
    size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        // The two digits of a pair must stand next to each other, so a trailing lone digit such as
        // the 4 in "3C 4" fails.
        if (i + 1 >= text.size())
            return std::nullopt;
        const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        i += 2;
    }
    return bytes;
}
