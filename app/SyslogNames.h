#pragma once
// The facility and severity names that the window's two lists offer, and
// the codes a typed text sends. Texts are compared exactly (case and blanks
// count) in code order; an unlisted facility sends 0, an unlisted severity 7.

#include "syslog/SyslogDisplayNames.h"

#include <array>
#include <string>
#include <string_view>

int FacilityCodeFromText(const std::string &text) noexcept;
int SeverityCodeFromText(const std::string &text) noexcept;
