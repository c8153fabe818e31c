#pragma once
// Which address family reaches a host text, for the datagram client's
// IPVersion and for streams.
//
//   a text holding a colon        IPv6 (an IPv6 address text, as always)
//   an IPv4 address text          IPv4, no lookup ("LOCALHOST" too)
//   a name                        looked up once through the system resolver:
//                                 IPv4 when it has an IPv4 address, IPv6 when
//                                 it has only IPv6 addresses
//
// A forced choice wins over all of this. A name the resolver does not know
// stays IPv4, so the send that follows fails with the usual lookup error.

#include "net/IdGlobal.h"

#include <functional>
#include <string>

enum class IPVersionChoice { Automatic, IPv4, IPv6 };

// The address families the resolver has for a name.
struct NameFamilies {
    bool ipv4 = false;
    bool ipv6 = false;
};

using NameFamilyLookup = std::function<NameFamilies(const std::string &name)>;

// The system resolver's answer for name (getaddrinfo, any family); none when
// the lookup fails.
NameFamilies LookupNameFamilies(const std::string &name);

TIdIPVersion ChooseIPVersion(const std::string &host, IPVersionChoice choice = IPVersionChoice::Automatic,
                             const NameFamilyLookup &lookup = LookupNameFamilies);
