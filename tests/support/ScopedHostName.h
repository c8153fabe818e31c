#pragma once
// The one host-name fixture: fixes the local host name that the socket stack
// reports (and so the name new syslog messages carry) while it lives, and
// restores the real query afterwards.

#include "net/IdStack.h"

#include <string>
#include <utility>

class ScopedHostName {
public:
    explicit ScopedHostName(std::string name) { Use(std::move(name)); }
    ~ScopedHostName() { SetHostNameQueryForTesting({}); }
    ScopedHostName(const ScopedHostName &) = delete;
    ScopedHostName &operator=(const ScopedHostName &) = delete;

    // From now on the host is called `name`.
    void Use(std::string name)
    {
        SetHostNameQueryForTesting([name = std::move(name)] { return name; });
    }
};
