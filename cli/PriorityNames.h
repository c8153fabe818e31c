#pragma once
// Facility and severity names as a terminal user gives them: the display
// names of syslog/SyslogNames.h ("Local Use Seven"), the numeric codes, and
// the usual lower-case keywords of syslog tools (local7, debug), which only
// the command line knows.

#include "syslog/IdSysLogMessage.h"

#include <optional>
#include <string>
#include <string_view>

// Case-insensitive; nothing for a name that is none of the accepted forms.
std::optional<TIdSyslogFacility> FacilityFromName(std::string_view name);
std::optional<TIdSyslogSeverity> SeverityFromName(std::string_view name);

// Help text listing every accepted name with its code.
std::string FacilityNamesHelp();
std::string SeverityNamesHelp();
