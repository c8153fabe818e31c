/*
 * Arranges the network layer's failures into a hierarchy under EIdException so callers can catch
 * by group: socket errors carrying a numeric code, stack errors, socket-binding errors, a silent
 * branch and UDP errors. Most leaf classes fix their message in the default constructor; a few
 * build it from port bounds or an address text. EIdWinsockStubError joins a system text and a base
 * message into its message and also keeps each part for handlers to read.
 */
#pragma once
// Exceptions of the network layer. Every class carries the message text the
// user finally sees; the fixed texts are given by the default constructors.

#include "base/Exceptions.h"

#include <cstdint>
#include <string>

// Inherits every constructor of Exception, so the message is whatever the thrower passes.
class EIdException : public Exception {
public:
    using Exception::Exception;
};

class EIdSocketError : public EIdException {
public:
    // The numeric code is kept apart from the message, so a handler can test the code without
    // parsing the text.
    EIdSocketError(std::string message, int32_t errorCode) : EIdException(std::move(message)), errorCode_(errorCode) {}
    int32_t ErrorCode() const noexcept { return errorCode_; }

private:
    int32_t errorCode_;
};

// RaiseSocketErrorCode raises this for code 10038; a handler for EIdSocketError catches it too.
class EIdNotASocket : public EIdSocketError {
public:
    using EIdSocketError::EIdSocketError;
};

class EIdStackError : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdStackInitializationFailed : public EIdStackError {
public:
    EIdStackInitializationFailed() : EIdStackError("Winsock Initialization Error.") {}
};

class EIdStackSetSizeExceeded : public EIdStackError {
public:
    EIdStackSetSizeExceeded() : EIdStackError("Set Size Exceeded.") {}
};

class EIdIPVersionUnsupported : public EIdStackError {
public:
    EIdIPVersionUnsupported() : EIdStackError("The requested IPVersion / Address family is not supported.") {}
};

class EIdIPv6Unavailable : public EIdException {
public:
    EIdIPv6Unavailable() : EIdException("IPv6 unavailable") {}
};

class EIdInvalidIPv6Address : public EIdException {
public:
    // The offending text leads the message, e.g. "1::2::3" gives "1::2::3 is not a valid IPv6
    // address".
    explicit EIdInvalidIPv6Address(const std::string &text) : EIdException(text + " is not a valid IPv6 address") {}
};

class EIdSocketHandleError : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdCouldNotBindSocket : public EIdSocketHandleError {
public:
    EIdCouldNotBindSocket() : EIdSocketHandleError("Could not bind socket. Address and port are already in use.") {}
};

class EIdInvalidPortRange : public EIdSocketHandleError {
public:
    // Both bounds appear in the order given, e.g. (5000, 4000) gives "Invalid Port Range (5000 -
    // 4000)"; BindLocal raises it when the lower bound exceeds the upper.
    EIdInvalidPortRange(int32_t lowest, int32_t highest)
        : EIdSocketHandleError("Invalid Port Range (" + std::to_string(lowest) + " - " + std::to_string(highest) + ")") {}
};

class EIdCanNotBindPortInRange : public EIdSocketHandleError {
public:
    EIdCanNotBindPortInRange(int32_t lowest, int32_t highest)
        : EIdSocketHandleError("Can not bind in port range (" + std::to_string(lowest) + " - " + std::to_string(highest) + ")") {}
};

class EIdCannotSetIPVersionWhenConnected : public EIdSocketHandleError {
public:
    EIdCannotSetIPVersionWhenConnected() : EIdSocketHandleError("Cannot change IPVersion when connected") {}
};

class EIdPackageSizeTooBig : public EIdSocketHandleError {
public:
    EIdPackageSizeTooBig() : EIdSocketHandleError("Package Size Too Big.") {}
};

class EIdNotAllBytesSent : public EIdSocketHandleError {
public:
    EIdNotAllBytesSent() : EIdSocketHandleError("Not all bytes sent.") {}
};

// A separate branch, so EIdConnClosedGracefully and its kin can be caught apart from the other
// network errors.
class EIdSilentException : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdConnClosedGracefully : public EIdSilentException {
public:
    EIdConnClosedGracefully() : EIdSilentException("Connection Closed Gracefully.") {}
};

class EIdUDPException : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdMustUseOpenProxy : public EIdUDPException {
public:
    EIdMustUseOpenProxy() : EIdUDPException("You must use proxyOpen") {}
};

// The socket library cannot be loaded or one of its functions called.
class EIdWinsockStubError : public EIdException {
public:
    // A non-zero code prefixes the system text: code 2, text "No such file", base "Load failed"
    // gives "No such file: Load failed"; with code 0 only the base message is used, though the
    // text is still stored.
    EIdWinsockStubError(int32_t systemErrorCode, std::string systemErrorText, std::string baseMessage)
        : EIdException(systemErrorCode != 0 ? systemErrorText + ": " + baseMessage : baseMessage),
          systemErrorCode_(systemErrorCode), systemErrorText_(std::move(systemErrorText)), baseMessage_(std::move(baseMessage)) {}
    int32_t SystemErrorCode() const noexcept { return systemErrorCode_; }
    const std::string &SystemErrorText() const noexcept { return systemErrorText_; }
    const std::string &BaseMessage() const noexcept { return baseMessage_; }

private:
    int32_t systemErrorCode_;
    std::string systemErrorText_;
    std::string baseMessage_;
};
