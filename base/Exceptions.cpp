/*
 * Builds the texts of operating-system errors and fills the single placeholder of fixed message
 * patterns.
 */
#include "base/Exceptions.h"

#include <cstring>

namespace {

std::string OsErrorMessage(int code)
{
    if (code == 0)
        return "A call to an OS function failed";
    char buffer[256];
    // The returned pointer is used, not buffer, because this strerror_r form may return a text of
    // its own.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    return "System Error.  Code: " + std::to_string(code) + ".\r\n" + text;
}

} // namespace

EOSError::EOSError(int errorCode) : Exception(OsErrorMessage(errorCode)), errorCode_(errorCode) {}

std::string FillPlaceholder(const std::string &pattern, const std::string &text)
{
    const auto at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    return pattern.substr(0, at) + text + pattern.substr(at + 2);
}
