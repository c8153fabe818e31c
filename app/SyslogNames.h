#pragma once
// The facility and severity names that the window's two lists offer, and
// the codes a typed text sends. Texts are compared exactly (case and blanks
// count) in code order; an unlisted facility sends 0, an unlisted severity 7.

#include <array>
#include <string>
#include <string_view>

// Facility names indexed by code, "Kernel" (0) to "Local Use Seven" (23).
extern const std::array<std::string_view, 24> kFacilityNames;
// Severity names indexed by code, "Emergency" (0) to "Debug" (7).
extern const std::array<std::string_view, 8> kSeverityNames;

// The facility names in the order the drop-down list shows them.
extern const std::array<std::string_view, 24> kFacilityListOrder;

int FacilityCodeFromText(const std::string &text) noexcept;
int SeverityCodeFromText(const std::string &text) noexcept;
