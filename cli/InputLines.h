#pragma once
// Standard input read as lines, for the commands that take one message or
// datagram per line.

#include <istream>
#include <string>

// The next line of `input` in `line`, without its line break and without a
// CR right before it (so files with CR LF line ends read alike); false at
// the end of the input.
bool ReadInputLine(std::istream &input, std::string &line);
