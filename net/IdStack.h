#pragma once
// Provisional: the host-name part of the socket stack. The full stack
// (shared instance, address resolution, socket calls) replaces this file.

#include <functional>
#include <string>

// The platform's host name now: gethostname with a 250-byte buffer, the text
// up to the first zero byte; the call's result is not examined.
std::string QueryLocalHostName();

// The host name a new syslog message carries: the shared stack's captured
// name when a stack exists, otherwise the platform's name at this moment.
std::string HostNameForNewSyslogMessage();

// Test seam: replaces the platform's host-name call; an empty function
// restores it.
void SetHostNameQueryForTesting(std::function<std::string()> query);
