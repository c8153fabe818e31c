/*
 * Declares the BSD socket layer, which implements every TIdStack socket operation in terms of
 * protected WS* hooks that mirror the C socket calls one for one. A platform class supplies only
 * those hooks. The hooks return raw C results and leave all checking and raising to this class, so
 * the public overrides are the only entry points callers use.
 */
#pragma once
// The logic shared by BSD-style socket libraries: socket addresses, error
// translation, and the send, receive, bind and connect wrappers. The raw
// calls are left to the platform's class.

#include "net/IdStack.h"

#include <cstddef>

// Forward declarations keep the system socket headers out of every file that includes this one;
// only pointers to these types appear here.
struct sockaddr;
struct addrinfo;

class TIdStackBSDBase : public TIdStack {
public:
    std::string QueryHostAddress(const std::string &name, TIdIPVersion ipVersion) override;
    std::string QueryLocalHostName() override;
    TIdStackSocketHandle CreateSocketHandle(int32_t socketType, int32_t protocol, bool overlapped, TIdIPVersion ipVersion) override;
    void CloseSocketHandle(TIdStackSocketHandle socket) override;
    void SetIntSocketOption(TIdStackSocketHandle socket, int32_t level, int32_t optionName, int32_t value) override;
    int32_t GetIntSocketOption(TIdStackSocketHandle socket, int32_t level, int32_t optionName) override;
    void BindSocket(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port) override;
    void ConnectSocketTo(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port) override;
    TIdSocketAddress QuerySocketName(TIdStackSocketHandle socket) override;
    TIdSocketAddress QueryPeerName(TIdStackSocketHandle socket) override;
    int32_t SendToAddress(TIdStackSocketHandle socket, const TIdBytes &bytes, int32_t flags, const std::string &address, int32_t port, TIdIPVersion ipVersion) override;
    int32_t Send(TIdStackSocketHandle socket, const uint8_t *data, int32_t size, int32_t flags) override;
    int32_t Receive(TIdStackSocketHandle socket, uint8_t *buffer, int32_t size, int32_t flags) override;
    int32_t ReceiveFrom(TIdStackSocketHandle socket, uint8_t *buffer, int32_t size, int32_t flags, TIdSocketAddress &sender, TIdIPVersion ipVersion) override;

protected:
    // The raw platform calls, each returning what the C call returns.
    virtual int WSSocket(int family, int type, int protocol) = 0;
    // value points to length bytes that are passed to the option call unchanged.
    virtual int WSSetSockOpt(int socket, int level, int name, const void *value, unsigned length) = 0;
    // length is in and out: the buffer size before the call, the size written after it.
    virtual int WSGetSockOpt(int socket, int level, int name, void *value, unsigned *length) = 0;
    // Returns the byte count sent, or -1 on failure, which the caller checks itself.
    virtual long WSSendTo(int socket, const void *data, size_t size, int flags, const sockaddr *to, unsigned toLength) = 0;
    virtual long WSSend(int socket, const void *data, size_t size, int flags) = 0;
    virtual long WSRecv(int socket, void *buffer, size_t size, int flags) = 0;
    // fromLength is in and out, like the option length; from receives the sender's address.
    virtual long WSRecvFrom(int socket, void *buffer, size_t size, int flags, sockaddr *from, unsigned *fromLength) = 0;
    virtual int WSBind(int socket, const sockaddr *address, unsigned length) = 0;
    virtual int WSConnect(int socket, const sockaddr *address, unsigned length) = 0;
    virtual int WSGetSockName(int socket, sockaddr *address, unsigned *length) = 0;
    virtual int WSGetPeerName(int socket, sockaddr *address, unsigned *length) = 0;
    virtual int WSShutdown(int socket, int how) = 0;
    virtual int WSCloseSocket(int socket) = 0;
    // Returns 0 or a resolver error code rather than -1. Every list this call fills must be passed
    // to WSFreeAddrInfo.
    virtual int WSGetAddrInfo(const char *name, const addrinfo *hints, addrinfo **result) = 0;
    // Releases a list obtained from WSGetAddrInfo.
    virtual void WSFreeAddrInfo(addrinfo *result) = 0;
};
