/*
 * Turns a display name into its syslog code by its index in the name table.
 */
#include "app/SyslogNames.h"

namespace {
template <size_t N>
int CodeOf(const std::array<std::string_view, N> &names, const std::string &text, int fallback)
{
    // The first exact match wins; its index is the code.
    for (size_t code = 0; code < N; ++code)
        if (names[code] == text)
            return int(code);
    return fallback;
}
} // namespace

int FacilityCodeFromText(const std::string &text) noexcept
{
    return CodeOf(kFacilityDisplayNames, text, 0);
}

int SeverityCodeFromText(const std::string &text) noexcept
{
    return CodeOf(kSeverityDisplayNames, text, 7);
}
