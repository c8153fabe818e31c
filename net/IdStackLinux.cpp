/*
 * Maps each WS* hook straight to the C library call of the same role. The only additions are
 * close-on-exec on new sockets and MSG_NOSIGNAL on sends. Results and errno come back unchanged
 * for the base class to check.
 */
#include "net/IdStackLinux.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

int TIdStackLinux::WSSocket(int family, int type, int protocol)
{
    // Close-on-exec keeps the socket out of programs this process starts.
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

int TIdStackLinux::WSSetSockOpt(int socket, int level, int name, const void *value, unsigned length)
{
    return ::setsockopt(socket, level, name, value, length);
}

int TIdStackLinux::WSGetSockOpt(int socket, int level, int name, void *value, unsigned *length)
{
    return ::getsockopt(socket, level, name, value, length);
}

long TIdStackLinux::WSSendTo(int socket, const void *data, size_t size, int flags, const sockaddr *to, unsigned toLength)
{
    // MSG_NOSIGNAL: a send on a closed connection reports an error instead
    // of ending the process with SIGPIPE.
    return ::sendto(socket, data, size, flags | MSG_NOSIGNAL, to, toLength);
}

long TIdStackLinux::WSSend(int socket, const void *data, size_t size, int flags)
{
    // A send on a broken connection then fails with EPIPE instead of raising SIGPIPE, as with
    // sendto.
    return ::send(socket, data, size, flags | MSG_NOSIGNAL);
}

long TIdStackLinux::WSRecv(int socket, void *buffer, size_t size, int flags)
{
    // Returns 0 at an orderly shutdown and -1 on error; the base class treats only -1 as a
    // failure.
    return ::recv(socket, buffer, size, flags);
}

long TIdStackLinux::WSRecvFrom(int socket, void *buffer, size_t size, int flags, sockaddr *from, unsigned *fromLength)
{
    return ::recvfrom(socket, buffer, size, flags, from, fromLength);
}

int TIdStackLinux::WSBind(int socket, const sockaddr *address, unsigned length)
{
    return ::bind(socket, address, length);
}

int TIdStackLinux::WSConnect(int socket, const sockaddr *address, unsigned length)
{
    return ::connect(socket, address, length);
}

int TIdStackLinux::WSGetSockName(int socket, sockaddr *address, unsigned *length)
{
    return ::getsockname(socket, address, length);
}

int TIdStackLinux::WSGetPeerName(int socket, sockaddr *address, unsigned *length)
{
    return ::getpeername(socket, address, length);
}

int TIdStackLinux::WSShutdown(int socket, int how)
{
    return ::shutdown(socket, how);
}

int TIdStackLinux::WSCloseSocket(int socket)
{
    // Called after the shutdown in CloseSocketHandle; the descriptor is invalid afterwards
    // whatever the result.
    return ::close(socket);
}

int TIdStackLinux::WSGetAddrInfo(const char *name, const addrinfo *hints, addrinfo **result)
{
    // No service is given, so the returned addresses carry port 0; callers read only the address
    // part.
    return ::getaddrinfo(name, nullptr, hints, result);
}

void TIdStackLinux::WSFreeAddrInfo(addrinfo *result)
{
    // The guard lets a caller release a list pointer that a failed lookup left null.
    if (result)
        ::freeaddrinfo(result);
}
