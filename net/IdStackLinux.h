#pragma once
// The socket stack of this platform: the C library's socket calls, made
// directly (no library to load, start or clean up; the IPv6 name functions
// are always present).

#include "net/IdStackBSDBase.h"

// The stack of a platform whose C library offers BSD sockets.
class TIdStackLinux : public TIdStackBSDBase {
protected:
    int WSSocket(int family, int type, int protocol) override;
    int WSSetSockOpt(int socket, int level, int name, const void *value, unsigned length) override;
    int WSGetSockOpt(int socket, int level, int name, void *value, unsigned *length) override;
    long WSSendTo(int socket, const void *data, size_t size, int flags, const sockaddr *to, unsigned toLength) override;
    long WSSend(int socket, const void *data, size_t size, int flags) override;
    long WSRecv(int socket, void *buffer, size_t size, int flags) override;
    long WSRecvFrom(int socket, void *buffer, size_t size, int flags, sockaddr *from, unsigned *fromLength) override;
    int WSBind(int socket, const sockaddr *address, unsigned length) override;
    int WSConnect(int socket, const sockaddr *address, unsigned length) override;
    int WSGetSockName(int socket, sockaddr *address, unsigned *length) override;
    int WSGetPeerName(int socket, sockaddr *address, unsigned *length) override;
    int WSShutdown(int socket, int how) override;
    int WSCloseSocket(int socket) override;
    int WSGetAddrInfo(const char *name, const addrinfo *hints, addrinfo **result) override;
    void WSFreeAddrInfo(addrinfo *result) override;
};
