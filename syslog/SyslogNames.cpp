/*
 * Defines the display-name tables and converts between codes and names. A display name becomes a
 * code through an exact search of its table, where the index found is the code. A code becomes its
 * enumerator's identifier through Qt's meta-enum data.
 */
#include "syslog/SyslogNames.h"

#include <QMetaEnum>

const std::array<std::string_view, 24> kFacilityDisplayNames = {
    "Kernel",         "User Level",     "Mail System",     "System Daemon",
    "Security One",   "Syslogd",        "LPR",             "NNTP",
    "UUCP",           "Clock Daemon One", "Security Two",  "FTP Daemon",
    "NTP",            "Log Audit",      "Log Alert",       "Clock Daemon Two",
    "Local Use Zero", "Local Use One",  "Local Use Two",   "Local Use Three",
    "Local Use Four", "Local Use Five", "Local Use Six",   "Local Use Seven",
};

const std::array<std::string_view, 8> kSeverityDisplayNames = {
    "Emergency", "Alert", "Critical", "Error", "Warning", "Notice", "Informational", "Debug",
};

namespace {

// Returns the first index whose name matches exactly, cast to Code: "Notice" sits at index 5, so
// it gives severity 5. There is no case folding or trimming; any other text gives nullopt.
template <class Code, size_t N>
std::optional<Code> CodeOfDisplayName(const std::array<std::string_view, N> &names, std::string_view text) noexcept
{
    for (size_t code = 0; code < N; ++code) {
        if (names[code] == text)
            return static_cast<Code>(code);
    }
    return std::nullopt;
}

template <class Code>
const char *EnumeratorName(Code code) noexcept
{
    // QMetaEnum::fromType needs Code registered with Qt's meta-object system. valueToKey returns
    // null for a value with no enumerator, and that null becomes "" so callers always get a
    // string.
    const char *name = QMetaEnum::fromType<Code>().valueToKey(static_cast<int>(code));
    return name ? name : "";
}

} // namespace

std::optional<TIdSyslogFacility> FacilityFromDisplayName(std::string_view text) noexcept
{
    return CodeOfDisplayName<TIdSyslogFacility>(kFacilityDisplayNames, text);
}

std::optional<TIdSyslogSeverity> SeverityFromDisplayName(std::string_view text) noexcept
{
    return CodeOfDisplayName<TIdSyslogSeverity>(kSeverityDisplayNames, text);
}

const char *FacilityEnumeratorName(TIdSyslogFacility facility) noexcept
{
    return EnumeratorName(facility);
}

const char *SeverityEnumeratorName(TIdSyslogSeverity severity) noexcept
{
    return EnumeratorName(severity);
}
