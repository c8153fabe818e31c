/*
 * Implements the platform-neutral half of the BSD socket stack. Each public operation builds or
 * reads a sockaddr, calls one raw WS* hook from the subclass, and turns a failing result into an
 * exception. Counting calls (send, receive) pass through CheckedCount, and the other calls pass
 * through CheckSocketResult. Addresses read back from getsockname, getpeername and recvfrom go
 * through ReadSocketAddressOrRaise, so a family other than IPv4 or IPv6 raises. Host lookups run
 * getaddrinfo through the hooks and release the list with WSFreeAddrInfo once a list has been
 * obtained.
 */
#include "net/IdStackBSDBase.h"

#include "net/IdException.h"
#include "net/IdSocketError.h"
#include "net/SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <utility>

namespace {

// Maps the IP version to the socket family; a value matching neither case falls through to
// RaiseIPVersionUnsupported.
int AddressFamily(TIdIPVersion ipVersion)
{
    switch (ipVersion) {
    case Id_IPv4: return AF_INET;
    case Id_IPv6: return AF_INET6;
    }
    RaiseIPVersionUnsupported();
}

// The sender or local address a call filled in; a family other than IPv4
// and IPv6 is an unsupported IP version.
TIdSocketAddress ReadSocketAddressOrRaise(const sockaddr_storage &storage)
{
    std::optional<TIdSocketAddress> address = ReadSocketAddress(storage);
    if (!address)
        RaiseIPVersionUnsupported();
    return std::move(*address);
}

// A result of -1 raises the last socket error. Any other value is returned as a count, including
// 0, which recv gives for an orderly shutdown or an empty datagram.
int32_t CheckedCount(long result)
{
    if (result == -1)
        RaiseLastSocketErrorCode();
    return static_cast<int32_t>(result);
}

} // namespace

// Resolves name to one family and returns the first IPv4 or IPv6 entry as text. A resolver failure
// raises its translated socket error, and a list holding neither family raises NoData.
std::string TIdStackBSDBase::QueryHostAddress(const std::string &name, TIdIPVersion ipVersion)
{
    const int family = AddressFamily(ipVersion);
    // The resolver reads a C string: a name with a zero byte inside would be
    // looked up cut short, so it is no name at all.
    if (name.find('\0') != std::string::npos)
        RaiseSocketErrorCode(IdSocketError::HostNotFound);
    addrinfo hints{};
    hints.ai_family = family;
    // A single socket type is given so the resolver does not list each address once per type; it
    // does not change which address comes first.
    hints.ai_socktype = family == AF_INET6 ? SOCK_STREAM : SOCK_DGRAM;
    addrinfo *found = nullptr;
    // errno is cleared so a system error the resolver reports is not mixed up with one left over
    // from an earlier call.
    errno = 0;
    const int result = WSGetAddrInfo(name.c_str(), &hints, &found);
    if (result != 0)
        RaiseSocketErrorCode(ResolverErrorToSocketError(result));

    // The list is released on every path, also when formatting raises.
    struct Release {
        TIdStackBSDBase *stack;
        addrinfo *list;
        ~Release() { stack->WSFreeAddrInfo(list); }
    } release{this, found};
    // Entries of any other family are skipped rather than failing the lookup.
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET)
            return FormatAddressText(reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in *>(entry->ai_addr)->sin_addr), Id_IPv4);
        if (entry->ai_family == AF_INET6)
            return FormatAddressText(reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in6 *>(entry->ai_addr)->sin6_addr), Id_IPv6);
    }
    RaiseSocketErrorCode(IdSocketError::NoData);
}

std::string TIdStackBSDBase::QueryLocalHostName()
{
    return ::QueryLocalHostName();
}

TIdStackSocketHandle TIdStackBSDBase::CreateSocketHandle(int32_t socketType, int32_t protocol, bool /*overlapped*/, TIdIPVersion ipVersion)
{
    // Overlapped I/O is a Winsock notion; a plain socket serves on this platform.
    return CheckSocketResult(WSSocket(AddressFamily(ipVersion), socketType, protocol));
}

// The sending side is shut down before closing, so a connected peer sees end of stream. Neither
// call's result is checked.
void TIdStackBSDBase::CloseSocketHandle(TIdStackSocketHandle socket)
{
    WSShutdown(socket, SHUT_WR);
    WSCloseSocket(socket);
}

void TIdStackBSDBase::SetIntSocketOption(TIdStackSocketHandle socket, int32_t level, int32_t optionName, int32_t value)
{
    CheckSocketResult(WSSetSockOpt(socket, level, optionName, &value, sizeof value));
}

int32_t TIdStackBSDBase::GetIntSocketOption(TIdStackSocketHandle socket, int32_t level, int32_t optionName)
{
    // Starts at 0, so an option shorter than four bytes leaves the unwritten bytes zero; the
    // length written back is not examined.
    int32_t value = 0;
    unsigned length = sizeof value;
    CheckSocketResult(WSGetSockOpt(socket, level, optionName, &value, &length));
    return value;
}

void TIdStackBSDBase::BindSocket(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port)
{
    const SocketAddress local = SocketAddress::Make(address, port, ipVersion, true);
    CheckSocketResult(WSBind(socket, local.Get(), local.length));
}

void TIdStackBSDBase::ConnectSocketTo(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port)
{
    const SocketAddress peer = SocketAddress::Make(address, port, ipVersion, false);
    CheckSocketResult(WSConnect(socket, peer.Get(), peer.length));
}

TIdSocketAddress TIdStackBSDBase::QuerySocketName(TIdStackSocketHandle socket)
{
    sockaddr_storage storage{};
    unsigned length = sizeof storage;
    CheckSocketResult(WSGetSockName(socket, reinterpret_cast<sockaddr *>(&storage), &length));
    return ReadSocketAddressOrRaise(storage);
}

TIdSocketAddress TIdStackBSDBase::QueryPeerName(TIdStackSocketHandle socket)
{
    sockaddr_storage storage{};
    unsigned length = sizeof storage;
    CheckSocketResult(WSGetPeerName(socket, reinterpret_cast<sockaddr *>(&storage), &length));
    return ReadSocketAddressOrRaise(storage);
}

// A datagram too large for the socket raises EIdPackageSizeTooBig instead of the generic error,
// and a partial send raises EIdNotAllBytesSent. A normal return therefore always equals
// bytes.size().
int32_t TIdStackBSDBase::SendToAddress(TIdStackSocketHandle socket, const TIdBytes &bytes, int32_t flags, const std::string &address, int32_t port, TIdIPVersion ipVersion)
{
    const SocketAddress destination = SocketAddress::Make(address, port, ipVersion, false);
    const long sent = WSSendTo(socket, bytes.data(), bytes.size(), flags, destination.Get(), destination.length);
    if (sent == -1) {
        const int32_t code = LastSocketErrorCode();
        if (code == IdSocketError::MessageTooLong)
            throw EIdPackageSizeTooBig();
        RaiseSocketErrorCode(code);
    }
    if (static_cast<size_t>(sent) != bytes.size())
        throw EIdNotAllBytesSent();
    return static_cast<int32_t>(bytes.size());
}

int32_t TIdStackBSDBase::Send(TIdStackSocketHandle socket, const uint8_t *data, int32_t size, int32_t flags)
{
    return CheckedCount(WSSend(socket, data, static_cast<size_t>(size), flags));
}

int32_t TIdStackBSDBase::Receive(TIdStackSocketHandle socket, uint8_t *buffer, int32_t size, int32_t flags)
{
    return CheckedCount(WSRecv(socket, buffer, static_cast<size_t>(size), flags));
}

int32_t TIdStackBSDBase::ReceiveFrom(TIdStackSocketHandle socket, uint8_t *buffer, int32_t size, int32_t flags, TIdSocketAddress &sender, TIdIPVersion ipVersion)
{
    sockaddr_storage storage{};
    // The length offered is the size of the chosen family's address structure rather than of
    // storage; for example, an IPv4 receive offers sizeof(sockaddr_in). storage is zeroed
    // beforehand.
    unsigned length = ipVersion == Id_IPv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    const int32_t count = CheckedCount(WSRecvFrom(socket, buffer, static_cast<size_t>(size), flags, reinterpret_cast<sockaddr *>(&storage), &length));
    // The sender is read only after the receive succeeded; a sender of an unsupported family
    // raises even though the datagram was already consumed.
    sender = ReadSocketAddressOrRaise(storage);
    return count;
}
