#include "net/IdStack.h"

#include <unistd.h>

namespace {
std::function<std::string()> &hostNameQueryOverride()
{
    static std::function<std::string()> query;
    return query;
}
} // namespace

std::string QueryLocalHostName()
{
    if (const auto &query = hostNameQueryOverride())
        return query();
    char buffer[250] = {};
    gethostname(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string HostNameForNewSyslogMessage()
{
    return QueryLocalHostName();
}

void SetHostNameQueryForTesting(std::function<std::string()> query)
{
    hostNameQueryOverride() = std::move(query);
}
