#include "net/StreamErrors.h"

#include "net/IdSocketError.h"

#include <cerrno>
#include <cstring>

std::string StreamSocketErrorMessage(int errnoValue)
{
    const int32_t code = SocketErrorFromErrno(errnoValue);
    return "Socket Error # " + std::to_string(code) + "\r\n" + StreamSocketErrorReason(errnoValue);
}

std::string StreamSocketErrorReason(int errnoValue)
{
    const std::string text = SocketErrorReason(SocketErrorFromErrno(errnoValue));
    return text.empty() ? std::string(std::strerror(errnoValue)) : text;
}

void RaiseStreamSocketError(int errnoValue)
{
    const int32_t code = SocketErrorFromErrno(errnoValue);
    if (code == IdSocketError::NotASocket)
        throw EIdNotASocket(StreamSocketErrorMessage(errnoValue), code);
    throw EIdSocketError(StreamSocketErrorMessage(errnoValue), code);
}

bool IsConnectionLost(int32_t code)
{
    switch (code) {
    case 10052: // network dropped the connection on reset
    case 10053: // connection aborted
    case 10054: // connection reset by peer
    case 10057: // not connected
    case 10058: // shut down
    case 10060: // timed out (retransmissions or keepalive gave up)
    case EPIPE: // broken pipe has no Winsock counterpart and keeps its errno
        return true;
    default:
        return false;
    }
}
