#pragma once
// Failures of the stream transport (TCP and TLS) beside the socket errors of
// the datagram path. Socket failures on a stream are raised as EIdSocketError
// with the same Winsock-numbered codes and texts, so a refused connection
// reads like every other socket error of the program.

#include "net/IdException.h"

#include <cstdint>
#include <string>

// A connect, send, handshake or read that did not finish within its budget.
class StreamTimeoutError : public EIdException {
public:
    using EIdException::EIdException;
};

// Received bytes that cannot be split into messages: a length over the limit,
// a message without line feed that grows past it, a stream that ends inside a
// frame.
class FrameError : public EIdException {
public:
    using EIdException::EIdException;
};

// A TLS failure: certificate or key files that cannot be used, a failed
// handshake or verification, an alert from the peer.
class TlsError : public EIdException {
public:
    using EIdException::EIdException;
};

// "Socket Error # <code>\r\n<text>" for a failed call's errno: the code and
// text of the datagram path's table, or, for errors that table lacks (a broken
// pipe), the errno value with the system's own words.
std::string StreamSocketErrorMessage(int errnoValue);

// The second line alone: "Connection refused.", "Broken pipe".
std::string StreamSocketErrorReason(int errnoValue);

// Raises EIdSocketError (EIdNotASocket for a bad socket) for errnoValue.
[[noreturn]] void RaiseStreamSocketError(int errnoValue);

// Whether a socket error code of a failed send or read means the connection
// itself is gone (reset, aborted, broken pipe, timed out), so that a new
// connection may succeed where this one failed.
bool IsConnectionLost(int32_t code);
