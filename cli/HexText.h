#pragma once
// Datagrams written as hexadecimal: two digits per byte, so that any byte can
// be shown on a terminal or given on a command line.

#include "net/IdGlobal.h"

#include <optional>
#include <string>
#include <string_view>

// Upper-case digit pairs separated by single spaces ("3C 34 37 3E").
std::string BytesToHex(const TIdBytes &bytes);

// Digit pairs in either case; blanks (spaces, tabs, CR, LF) and colons may
// stand between pairs. Nothing for any other character or an odd digit.
std::optional<TIdBytes> HexToBytes(std::string_view text);
