#pragma once
// Address texts: recognising, parsing and formatting IPv4 and IPv6 addresses.

#include "net/IdGlobal.h"

#include <string>
#include <string_view>

// True when text is four parts of 0..255 separated by dots. Each part is
// trimmed of blanks and control characters and read with the runtime's
// text-to-integer conversion (so "$0A" and " 10" count); one trailing dot is
// allowed, anything after the fourth part is not.
bool IsIPv4Text(std::string_view text);

// The address bytes in network order: 4 for IPv4, 16 for IPv6.
// IPv4: a part that is not a number raises EConvertError, a part outside
// 0..255 raises ERangeError; text after the fourth part is ignored.
// IPv6: a text that is not an IPv6 address raises EIdInvalidIPv6Address.
TIdBytes ParseAddressText(std::string_view text, TIdIPVersion ipVersion);
// The same into address, which has room for 4 (IPv4) or 16 (IPv6) bytes.
void ParseAddressText(std::string_view text, TIdIPVersion ipVersion, uint8_t *address);

// IPv4 as dotted decimal; IPv6 as eight uppercase hexadecimal groups without
// leading zeros, zero runs written out (never "::").
std::string FormatAddressText(const uint8_t *address, TIdIPVersion ipVersion);

// The IPv6 address as eight uppercase hexadecimal groups separated by ":",
// "::" expanded and an IPv4 tail turned into two four-digit groups; empty
// when text is not an IPv6 address text.
std::string CanonicalIPv6Text(std::string_view text);

// The address family a host text asks for: IPv6 for a text with a colon
// (only an IPv6 address has one; names and IPv4 addresses do not), IPv4
// for every other text.
TIdIPVersion IPVersionOfHostText(std::string_view host);
