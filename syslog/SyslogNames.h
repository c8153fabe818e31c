#pragma once
// The names of the facility and severity codes, in one place: the display
// names people read (the texts of the window's two lists, also accepted by
// the command line) and the enumerators' own identifiers.

#include "syslog/IdSysLogMessage.h"

#include <array>
#include <optional>
#include <string_view>

// Indexed by code: "Kernel" (0) to "Local Use Seven" (23).
extern const std::array<std::string_view, 24> kFacilityDisplayNames;
// Indexed by code: "Emergency" (0) to "Debug" (7).
extern const std::array<std::string_view, 8> kSeverityDisplayNames;

// The code whose display name is `text`, compared exactly (case and blanks
// count); nothing for a text that is not a display name.
std::optional<TIdSyslogFacility> FacilityFromDisplayName(std::string_view text) noexcept;
std::optional<TIdSyslogSeverity> SeverityFromDisplayName(std::string_view text) noexcept;

// The enumerator's identifier ("sfKernel", "slDebug") as the type
// information names it; "" for a value outside the type.
const char *FacilityEnumeratorName(TIdSyslogFacility facility) noexcept;
const char *SeverityEnumeratorName(TIdSyslogSeverity severity) noexcept;
