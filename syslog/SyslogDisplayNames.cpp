/*
 * Defines the two display-name tables declared in the header. Facility names are indexed by codes
 * 0 to 23 and severity names by codes 0 to 7. A name's position in its array is its code, so the
 * order must not change.
 */
#include "syslog/SyslogDisplayNames.h"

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
