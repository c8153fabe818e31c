#pragma once
// Turning failed socket calls into exceptions.
//
// Socket error codes use the Winsock numbering throughout: 10000 plus the
// classic BSD error number for socket errors and 11001..11004 for name-service
// failures. On this platform errno values are translated into that numbering
// by meaning, so a failure shows the same code and words on every platform.

#include <cstdint>
#include <string>

namespace IdSocketError {
inline constexpr int32_t HostNotFound = 11001;   // WSAHOST_NOT_FOUND
inline constexpr int32_t TryAgain = 11002;       // WSATRY_AGAIN
inline constexpr int32_t NoRecovery = 11003;     // WSANO_RECOVERY
inline constexpr int32_t NoData = 11004;         // WSANO_DATA
inline constexpr int32_t AccessDenied = 10013;   // WSAEACCES
inline constexpr int32_t NotASocket = 10038;     // WSAENOTSOCK
inline constexpr int32_t MessageTooLong = 10040; // WSAEMSGSIZE
} // namespace IdSocketError

// Returns result unchanged unless it is -1, in which case the last socket
// error is raised. Must run directly after the failing call.
int32_t CheckSocketResult(int32_t result);

// Raises the socket error of the last failed call on this thread.
[[noreturn]] void RaiseLastSocketErrorCode();

// The last socket error on this thread, translated from errno.
int32_t LastSocketErrorCode();

// The Winsock-numbered code for an errno value; errno values without a
// counterpart are returned unchanged, which keeps them outside the table.
int32_t SocketErrorFromErrno(int errnoValue);

// Raises EIdNotASocket for code 10038, EIdSocketError otherwise.
[[noreturn]] void RaiseSocketErrorCode(int32_t code);

// "Socket Error # <code>\r\n<text>", the text empty for unknown codes.
std::string SocketErrorMessage(int32_t code);
// The <text> alone: "Connection refused.", empty for unknown codes.
std::string SocketErrorReason(int32_t code);

[[noreturn]] void RaiseIPVersionUnsupported();

// Translates a non-zero getaddrinfo result into a socket error code. A
// system failure (EAI_SYSTEM) raises the operating-system error instead.
int32_t ResolverErrorToSocketError(int resolverError);
