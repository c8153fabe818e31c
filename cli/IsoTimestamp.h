#pragma once
// Local date-times written the ISO 8601 way: "2026-12-06T10:58:48", with
// optional milliseconds ("2026-12-06T10:58:48.730").

#include "base/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

// Nothing for text of another shape or a date or time that does not exist.
std::optional<TDateTime> ParseIsoLocalTime(std::string_view text);

// Whole seconds: milliseconds are dropped, as the syslog header drops them.
std::string FormatIsoLocalTime(TDateTime moment);
