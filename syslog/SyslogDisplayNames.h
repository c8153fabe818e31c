#pragma once
// The names people read for the facility and severity codes: the texts of
// the window's two lists, also accepted by the command line.

#include <array>
#include <string_view>

// Indexed by code: "Kernel" (0) to "Local Use Seven" (23).
extern const std::array<std::string_view, 24> kFacilityDisplayNames;
// Indexed by code: "Emergency" (0) to "Debug" (7).
extern const std::array<std::string_view, 8> kSeverityDisplayNames;
