#pragma once
// Types shared by the transport and the layers above it.

#include <QObject>

#include <cstdint>
#include <vector>

// The transport's payload: one byte per character of an 8-bit text, no terminator.
using TIdBytes = std::vector<uint8_t>;

namespace IdGlobal {
Q_NAMESPACE

// Address family used to resolve a host and to send: IPv4 (the default) or IPv6.
enum TIdIPVersion : uint8_t { Id_IPv4 = 0, Id_IPv6 = 1 };
Q_ENUM_NS(TIdIPVersion)

} // namespace IdGlobal

using IdGlobal::TIdIPVersion;
using IdGlobal::Id_IPv4;
using IdGlobal::Id_IPv6;

// A 16-bit port number, the valid range of a destination or local port.
inline constexpr int32_t IdPortMax = 65535;
