#include "app/SyslogNames.h"

// "User Level" and "Mail System" stand above "Kernel" in the list.
const std::array<std::string_view, 24> kFacilityListOrder = {
    "User Level",       "Mail System",    "Kernel",          "System Daemon",
    "Security One",     "Syslogd",        "LPR",             "NNTP",
    "UUCP",             "Clock Daemon One", "Security Two",  "FTP Daemon",
    "NTP",              "Log Audit",      "Log Alert",       "Clock Daemon Two",
    "Local Use Zero",   "Local Use One",  "Local Use Two",   "Local Use Three",
    "Local Use Four",   "Local Use Five", "Local Use Six",   "Local Use Seven",
};

namespace {
template <size_t N>
int CodeOf(const std::array<std::string_view, N> &names, const std::string &text, int fallback)
{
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
