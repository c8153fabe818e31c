#pragma once
// Writing to standard output and standard error, byte for byte.

#include <string_view>

void WriteOut(std::string_view text);
void WriteErr(std::string_view text);
// One error line (or several, for a message with line breaks) prefixed with
// the program's name.
void ReportError(std::string_view message);
