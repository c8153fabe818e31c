#pragma once
// The socket stack: the one place where the system calls the platform's
// socket library, plus the process-wide shared stack object.
//
//   TIdStack          the operations the transport uses (this file)
//   └ TIdStackBSDBase address handling, error translation and the send,
//     │               bind and connect wrappers over raw BSD calls
//     └ TIdStackLinux the raw calls, made directly on the C library
//
// One stack object, SharedStack(), exists while at least one network
// component lives (AcquireStack/ReleaseStack, guarded by one process-wide
// lock). The stack captures the local host name once, when it is created.

#include "net/IdGlobal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

using TIdStackSocketHandle = int32_t;
inline constexpr TIdStackSocketHandle IdInvalidSocket = -1;

// An address text and a port, as read back from a socket.
struct TIdSocketAddress {
    std::string address;
    int32_t port = 0;
};

class TIdStack {
public:
    virtual ~TIdStack() = default;
    TIdStack(const TIdStack &) = delete;
    TIdStack &operator=(const TIdStack &) = delete;

    // The host name captured when this stack object was created.
    const std::string &LocalHostName() const { return localHostName_; }
    void SetLocalHostName(std::string name) { localHostName_ = std::move(name); }

    // The address text for host: "LOCALHOST" in any case is 127.0.0.1, an
    // address text is returned as it is, anything else is looked up afresh.
    std::string LookupHost(const std::string &host, TIdIPVersion ipVersion);

    bool IsIPv4Text(std::string_view text) const;
    std::string CanonicalIPv6Text(std::string_view text) const;
    TIdBytes ParseAddressText(std::string_view text, TIdIPVersion ipVersion) const;
    void ParseAddressText(std::string_view text, TIdIPVersion ipVersion, uint8_t *address) const;
    std::string FormatAddressText(const uint8_t *address, TIdIPVersion ipVersion) const;

    // A name-service lookup; the first address the platform returns.
    virtual std::string QueryHostAddress(const std::string &name, TIdIPVersion ipVersion) = 0;
    virtual std::string QueryLocalHostName() = 0;

    virtual TIdStackSocketHandle CreateSocketHandle(int32_t socketType, int32_t protocol, bool overlapped, TIdIPVersion ipVersion) = 0;
    virtual void CloseSocketHandle(TIdStackSocketHandle socket) = 0;
    virtual void SetIntSocketOption(TIdStackSocketHandle socket, int32_t level, int32_t optionName, int32_t value) = 0;
    virtual int32_t GetIntSocketOption(TIdStackSocketHandle socket, int32_t level, int32_t optionName) = 0;
    virtual void BindSocket(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port) = 0;
    virtual void ConnectSocketTo(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port) = 0;
    virtual TIdSocketAddress QuerySocketName(TIdStackSocketHandle socket) = 0;
    virtual TIdSocketAddress QueryPeerName(TIdStackSocketHandle socket) = 0;

    // One sendto of all of bytes; returns their count.
    virtual int32_t SendToAddress(TIdStackSocketHandle socket, const TIdBytes &bytes, int32_t flags, const std::string &address, int32_t port, TIdIPVersion ipVersion) = 0;
    // One send on a connected socket; returns the count sent.
    virtual int32_t Send(TIdStackSocketHandle socket, const uint8_t *data, int32_t size, int32_t flags) = 0;
    // One recv; returns the count read.
    virtual int32_t Receive(TIdStackSocketHandle socket, uint8_t *buffer, int32_t size, int32_t flags) = 0;
    // One recvfrom; returns the count read and fills in the sender.
    virtual int32_t ReceiveFrom(TIdStackSocketHandle socket, uint8_t *buffer, int32_t size, int32_t flags, TIdSocketAddress &sender, TIdIPVersion ipVersion) = 0;

protected:
    TIdStack() = default;

private:
    std::string localHostName_;
};

// ---- the shared stack -------------------------------------------------------

// Makes the stack objects; the process starts with TIdStackLinux.
using TIdStackClass = std::function<std::unique_ptr<TIdStack>()>;

// Replaces the class SharedStack is created from and returns the previous
// one. An empty class makes stack creation fail ("Stack Class is undefined.").
TIdStackClass SetDefaultStackClass(TIdStackClass stackClass);

// A new stack object of the default class with LocalHostName filled in.
std::unique_ptr<TIdStack> CreateStackInstance();

// Called by every network component at creation and destruction: the first
// acquire creates SharedStack, the last release frees it.
void AcquireStack();
void ReleaseStack();

// Holds the shared stack for a scope, as a network component does for its
// life: acquired on construction, released on destruction.
class SharedStackUse {
public:
    SharedStackUse() { AcquireStack(); }
    ~SharedStackUse() { ReleaseStack(); }
    SharedStackUse(const SharedStackUse &) = delete;
    SharedStackUse &operator=(const SharedStackUse &) = delete;
};

// The shared stack, or nullptr while no network component exists.
TIdStack *SharedStack();
int32_t StackUsageCount();

// ---- the local host name ------------------------------------------------------

// The platform's host name now: gethostname with a 250-byte buffer, the text
// up to the first zero byte; the call's result is not examined.
std::string QueryLocalHostName();

// The host name a new syslog message carries: the shared stack's captured
// name when a stack exists, otherwise the name queried now through a
// temporary stack object (the usage count is not touched).
std::string HostNameForNewSyslogMessage();

// Test seam: replaces the platform's host-name call; an empty function
// restores it.
void SetHostNameQueryForTesting(std::function<std::string()> query);
