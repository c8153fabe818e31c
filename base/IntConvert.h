#pragma once
// The runtime's text-to-integer conversion, used wherever a number is read
// from text (port and interval fields, parts of an IPv4 address):
//   optional leading blanks, an optional "+" or "-", then decimal digits, or
//   hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow.
//   A decimal value must fit a signed 32-bit integer; a hexadecimal value may
//   use all 32 bits and is read as a signed 32-bit number ("$FFFFFFFF" is -1).

#include <cstdint>
#include <optional>
#include <string_view>

// The value of one hexadecimal digit (either letter case), or -1.
int HexDigitValue(char c) noexcept;

// The converted value, or nothing when the text does not convert.
std::optional<int32_t> TryStrToInt(std::string_view text) noexcept;

// Raises EConvertError "'<text>' is not a valid integer value" on failure.
int32_t StrToInt(std::string_view text);
