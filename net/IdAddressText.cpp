/*
 * Converts host address texts to raw address bytes and back: four bytes for IPv4, sixteen for
 * IPv6, high byte first. IPv4 is read by a fast pass for plain dotted quads, and otherwise part by
 * part with the general integer conversion, after trimming control characters and spaces. IPv6
 * texts are split on colons, one "::" gap is filled with zero groups, and the text may end in a
 * dotted IPv4 tail. The same group parser feeds both the byte conversion and CanonicalIPv6Text.
 */
#include "net/IdAddressText.h"

#include "base/Exceptions.h"
#include "base/IntConvert.h"
#include "net/IdException.h"
#include "net/IdSocketError.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Splits off the text before the next dot, or the whole rest when no dot is
// left, and advances rest past it.
std::string_view TakeDottedPart(std::string_view &rest)
{
    const auto dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    // With no dot left, rest becomes empty, so further calls return empty parts: "1.2" gives "1",
    // then "2", then "".
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    return part;
}

// Strips every byte up to and including the space from both ends, which covers tabs, CR and LF.
std::string_view TrimControls(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// The plain form of an IPv4 address text: four runs of one to three decimal
// digits joined by dots, with at most one trailing dot. Every such text is
// read by the general rules to the same bytes, so it is taken in one pass.
bool ParsePlainIPv4(std::string_view text, uint8_t *address)
{
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        int value = 0;
        size_t digits = 0;
        // A fourth digit is still read so that it can be refused: "1234.0.0.1" fails instead of
        // being read as 123.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        address[part] = static_cast<uint8_t>(value);
        if (part < 3) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
    }
    // One trailing dot is allowed ("1.2.3.4."), but "1.2.3.4.5" is not plain and goes to the
    // general rules.
    return i == text.size() || (i + 1 == text.size() && text[i] == '.');
}

std::optional<uint32_t> ParseHexGroup(std::string_view group)
{
    if (group.empty())
        return std::nullopt;
    uint32_t value = 0;
    for (char c : group) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(digit);
        // The check runs after each digit, so leading zeros pass ("0000ffff" is 0xFFFF) while any
        // value above 0xFFFF fails.
        if (value > 0xFFFF)
            return std::nullopt;
    }
    return value;
}

std::optional<uint32_t> ParseTailByte(std::string_view part)
{
    if (part.empty() || part.size() > 3)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= 255 ? std::optional<uint32_t>(value) : std::nullopt;
}

// The two 16-bit groups of a dotted IPv4 tail such as 192.168.1.2.
std::optional<std::vector<uint32_t>> ParseIPv4Tail(std::string_view tail)
{
    if (std::count(tail.begin(), tail.end(), '.') != 3)
        return std::nullopt;
    uint32_t bytes[4];
    for (auto &byte : bytes) {
        const auto value = ParseTailByte(TakeDottedPart(tail));
        if (!value)
            return std::nullopt;
        byte = *value;
    }
    return std::vector<uint32_t>{bytes[0] << 8 | bytes[1], bytes[2] << 8 | bytes[3]};
}

// The eight groups of an IPv6 text, or nothing when it is not one.
std::optional<std::vector<uint32_t>> ParseIPv6Groups(std::string_view input)
{
    if (input.empty())
        return std::nullopt;
    const auto colons = std::count(input.begin(), input.end(), ':');
    const auto firstDot = input.find('.');
    const bool hasTail = firstDot != std::string_view::npos;
    // A tail fills two groups, so it allows at most 6 colons instead of 7; fewer than 2 colons (as
    // in "1:2") is never IPv6.
    if (colons < 2 || colons > (hasTail ? 6 : 7))
        return std::nullopt;
    // Dots may appear only in the last colon-separated token.
    if (hasTail && firstDot < input.rfind(':'))
        return std::nullopt;

    std::string text(input);
    // Padding a leading or trailing colon with "0" leaves a single empty token for the gap: "::1"
    // becomes "0::1", giving the tokens "0", "", "1".
    if (text.front() == ':')
        text.insert(text.begin(), '0');
    if (text.back() == ':')
        text.push_back('0');

    std::vector<std::string_view> tokens;
    std::string_view rest = text;
    for (;;) {
        const auto colon = rest.find(':');
        tokens.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }

    std::vector<uint32_t> groups;
    std::optional<size_t> gapAt;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        if (token.empty()) {
            if (gapAt)
                return std::nullopt; // a second "::"
            gapAt = groups.size();
        } else if (hasTail && i + 1 == tokens.size()) {
            const auto tail = ParseIPv4Tail(token);
            if (!tail)
                return std::nullopt;
            groups.insert(groups.end(), tail->begin(), tail->end());
        } else {
            const auto group = ParseHexGroup(token);
            if (!group)
                return std::nullopt;
            groups.push_back(*group);
        }
    }
    if (gapAt) {
        // The gap must stand for at least one zero group, so "::" next to eight groups is refused.
        // In the "::1" example, the groups [0, 1] get six zeros inserted at position 1.
        if (groups.size() > 7)
            return std::nullopt;
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(*gapAt), 8 - groups.size(), 0);
    }
    if (groups.size() != 8)
        return std::nullopt;
    return groups;
}

std::string HexGroup(uint32_t value, int width)
{
    char buffer[8];
    // Upper-case hexadecimal, padded with zeros to width; a value of at most 0xFFFF fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%0*X", width, value);
    return buffer;
}

void ParseIPv4(std::string_view text, uint8_t *address)
{
    if (ParsePlainIPv4(text, address))
        return;
    std::string_view rest = text;
    for (int i = 0; i < 4; ++i) {
        // Each part may carry blanks, a sign or a hexadecimal prefix: "$7F.0.0.1" reads as
        // 127.0.0.1. StrToInt raises on text it cannot convert.
        const int32_t value = StrToInt(TrimControls(TakeDottedPart(rest)));
        if (value < 0 || value > 255)
            throw ERangeError();
        address[i] = static_cast<uint8_t>(value);
    }
}

void ParseIPv6(std::string_view text, uint8_t *address)
{
    const auto groups = ParseIPv6Groups(text);
    if (!groups)
        throw EIdInvalidIPv6Address(std::string(text));
    for (size_t i = 0; i < 8; ++i) {
        address[2 * i] = static_cast<uint8_t>((*groups)[i] >> 8);
        address[2 * i + 1] = static_cast<uint8_t>((*groups)[i] & 0xFF);
    }
}

} // namespace

bool IsIPv4Text(std::string_view text)
{
    uint8_t address[4];
    if (ParsePlainIPv4(text, address))
        return true;
    std::string_view rest = text;
    for (int i = 0; i < 4; ++i) {
        // A refused part becomes -1, so a bad part and an out-of-range part both answer false.
        const int32_t value = TryStrToInt(TrimControls(TakeDottedPart(rest))).value_or(-1);
        if (value < 0 || value > 255)
            return false;
    }
    // Nothing may follow the fourth part.
    return rest.empty();
}

TIdBytes ParseAddressText(std::string_view text, TIdIPVersion ipVersion)
{
    TIdBytes address(ipVersion == Id_IPv6 ? 16 : 4);
    ParseAddressText(text, ipVersion, address.data());
    return address;
}

void ParseAddressText(std::string_view text, TIdIPVersion ipVersion, uint8_t *address)
{
    switch (ipVersion) {
    case Id_IPv4: return ParseIPv4(text, address);
    case Id_IPv6: return ParseIPv6(text, address);
    }
    RaiseIPVersionUnsupported();
}

std::string FormatAddressText(const uint8_t *address, TIdIPVersion ipVersion)
{
    std::string text;
    switch (ipVersion) {
    case Id_IPv4:
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                text += '.';
            text += std::to_string(address[i]);
        }
        return text;
    case Id_IPv6:
        for (int i = 0; i < 8; ++i) {
            if (i > 0)
                text += ':';
            // Each group is written in its shortest upper-case form, without "::": the bytes of
            // ::1 give "0:0:0:0:0:0:0:1".
            text += HexGroup(static_cast<uint32_t>(address[2 * i] << 8 | address[2 * i + 1]), 1);
        }
        return text;
    }
    RaiseIPVersionUnsupported();
}

// Returns an empty string for text that is not IPv6.
std::string CanonicalIPv6Text(std::string_view text)
{
    const auto groups = ParseIPv6Groups(text);
    if (!groups)
        return {};
    const bool hasTail = text.find('.') != std::string_view::npos;
    std::string canonical;
    for (size_t i = 0; i < groups->size(); ++i) {
        // A dotted IPv4 tail becomes the last two groups, written with four digits.
        const int width = hasTail && i >= 6 ? 4 : 1;
        if (i > 0)
            canonical += ':';
        canonical += HexGroup((*groups)[i], width);
    }
    return canonical;
}

TIdIPVersion IPVersionOfHostText(std::string_view host)
{
    // Only the presence of a colon decides this; the text is not validated.
    return host.find(':') != std::string_view::npos ? Id_IPv6 : Id_IPv4;
}
