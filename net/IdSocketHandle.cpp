/*
 * Manages one socket through the shared stack: OpenSocket creates it, AdoptSocket records it and
 * rebuilds the one-entry read watch set, BindLocal and ConnectSocket attach it to local and peer
 * addresses and read back the addresses actually used, and the send and receive methods pass
 * buffers straight to the stack. socket_, socketOpen_ and readWatchSet_ change together, in
 * AdoptSocket. The address setters only store values; they take effect at the next bind or
 * connect.
 */
#include "net/IdSocketHandle.h"

#include "base/Exceptions.h"
#include "net/IdException.h"

// The binding holds the shared stack for its whole life, so it can always
// close its socket, also when it outlives the component that made it.
TIdSocketHandle::TIdSocketHandle()
{
    AcquireStack();
    stack_ = SharedStack();
    ResetAddresses(true);
}

TIdSocketHandle::~TIdSocketHandle()
{
    // Closes before releasing, so the stack is still held when the socket is handed back to it.
    CloseSocketNow();
    ReleaseStack();
}

void TIdSocketHandle::OpenSocket(int32_t socketType, int32_t protocol)
{
    // Closing first keeps a replaced socket from staying open with nothing referring to it.
    CloseSocketNow();
    AdoptSocket(Stack().CreateSocketHandle(socketType, protocol, overlappedIO_, ipVersion_));
}

void TIdSocketHandle::CloseSocketNow()
{
    // The unlocked check lets a repeated close return at once; socketOpen_ is cleared under the
    // lock before closing, so ConnectSocket, which tests it under the same lock, skips reading
    // addresses from a closed socket.
    if (!socketOpen_)
        return;
    std::lock_guard guard(socketLock_);
    socketOpen_ = false;
    Stack().CloseSocketHandle(socket_);
    AdoptSocket(IdInvalidSocket);
}

void TIdSocketHandle::AdoptSocket(TIdStackSocketHandle s)
{
    socket_ = s;
    socketOpen_ = s != IdInvalidSocket;
    // The old watch set is dropped in every case, so the set never watches a socket other than
    // socket_.
    readWatchSet_.reset();
    if (socketOpen_) {
        readWatchSet_ = std::make_unique<TIdSocketList>();
        readWatchSet_->Add(s);
    }
}

void TIdSocketHandle::ResetAddresses(bool resetLocal)
{
    // Drops the socket without closing it.
    AdoptSocket(IdInvalidSocket);
    if (resetLocal) {
        ip_.clear();
        port_ = 0;
    }
    remoteAddress_.clear();
    remotePort_ = 0;
    // The version returns to IPv4 whether or not the local address is cleared.
    ipVersion_ = Id_IPv4;
}

void TIdSocketHandle::SetIPVersion(TIdIPVersion value)
{
    if (value == ipVersion_)
        return;
    if (socketOpen_)
        throw EIdCannotSetIPVersionWhenConnected();
    ipVersion_ = value;
}

void TIdSocketHandle::SetPeerAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion)
{
    remoteAddress_ = address;
    remotePort_ = port;
    // Sets the version directly, without the open-socket check of SetIPVersion.
    ipVersion_ = ipVersion;
}

void TIdSocketHandle::SetLocalAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion)
{
    ip_ = address;
    port_ = port;
    ipVersion_ = ipVersion;
}

int32_t TIdSocketHandle::SendDatagramTo(const std::string &address, int32_t port, const TIdBytes &bytes, TIdIPVersion ipVersion)
{
    return Stack().SendToAddress(socket_, bytes, 0, address, port, ipVersion);
}

int32_t TIdSocketHandle::SendDatagram(const TIdBytes &bytes, int32_t offset, int32_t size)
{
    const auto length = static_cast<int64_t>(bytes.size());
    if (offset < 0 || offset > length)
        throw ERangeError();
    // Example: 10 bytes, offset 4, size -1 gives size 6; offset 4 with size 7 raises, as 4 + 7
    // exceeds 10.
    if (size == -1)
        size = static_cast<int32_t>(length - offset);
    // The sum is taken in 64 bits so a large offset plus size cannot wrap past the check.
    if (size < 0 || offset + static_cast<int64_t>(size) > length)
        throw ERangeError();
    return Stack().Send(socket_, bytes.data() + offset, size, 0);
}

int32_t TIdSocketHandle::ReceiveDatagram(TIdBytes &buffer)
{
    if (buffer.empty())
        throw ERangeError();
    return Stack().Receive(socket_, buffer.data(), static_cast<int32_t>(buffer.size()), 0);
}

int32_t TIdSocketHandle::ReceiveDatagramFrom(TIdBytes &buffer, std::string &address, int32_t &port, TIdIPVersion ipVersion)
{
    if (buffer.empty())
        throw ERangeError();
    TIdSocketAddress sender;
    const int32_t count = Stack().ReceiveFrom(socket_, buffer.data(), static_cast<int32_t>(buffer.size()), 0, sender, ipVersion);
    address = sender.address;
    port = sender.port;
    return count;
}

void TIdSocketHandle::BindLocal()
{
    // A fixed port or an incomplete range (either bound 0) means one attempt at port_; the range
    // is tried only when port_ is 0 and both bounds are set.
    if (port_ != 0 || clientPortMin_ == 0 || clientPortMax_ == 0) {
        if (!AttemptBind())
            throw EIdCouldNotBindSocket();
        return;
    }
    if (clientPortMin_ > clientPortMax_)
        throw EIdInvalidPortRange(clientPortMin_, clientPortMax_);
    if (!BindInPortRange())
        throw EIdCanNotBindPortInRange(clientPortMin_, clientPortMax_);
}

bool TIdSocketHandle::AttemptBind()
{
    // Any Exception from binding becomes false so the caller picks the error to raise; on success
    // port_ becomes the port actually bound, which matters when port_ was 0.
    try {
        Stack().BindSocket(socket_, ip_, ipVersion_, port_);
        RefreshLocalAddress();
        return true;
    } catch (const Exception &) {
        return false;
    }
}

bool TIdSocketHandle::BindInPortRange()
{
    // Tries from the highest port down; when every port fails, port_ is left at clientPortMin_,
    // e.g. 1024 for the range 1024..1030.
    for (int32_t p = clientPortMax_; p >= clientPortMin_; --p) {
        port_ = p;
        if (AttemptBind())
            return true;
    }
    return false;
}

void TIdSocketHandle::ConnectSocket()
{
    // The connect runs outside the lock; afterwards the lock and the socketOpen_ test keep the
    // address queries off a socket that CloseSocketNow closed meanwhile.
    Stack().ConnectSocketTo(socket_, remoteAddress_, ipVersion_, remotePort_);
    std::lock_guard guard(socketLock_);
    if (socketOpen_) {
        RefreshLocalAddress();
        RefreshPeerAddress();
    }
}

void TIdSocketHandle::RefreshLocalAddress()
{
    const TIdSocketAddress local = Stack().QuerySocketName(socket_);
    ip_ = local.address;
    port_ = local.port;
}

void TIdSocketHandle::RefreshPeerAddress()
{
    const TIdSocketAddress peer = Stack().QueryPeerName(socket_);
    remoteAddress_ = peer.address;
    remotePort_ = peer.port;
}

bool TIdSocketHandle::WaitReadable(int32_t timeout)
{
    if (!socketOpen_)
        throw EIdConnClosedGracefully();
    // readWatchSet_ exists exactly while socketOpen_ is true, so the check above also guards this
    // dereference.
    return readWatchSet_->WaitAnyReadable(timeout);
}

void TIdSocketHandle::CopySettingsFrom(const TIdSocketHandle &source)
{
    // The socket, the client port range and the overlapped setting are not copied.
    ip_ = source.ip_;
    port_ = source.port_;
    remoteAddress_ = source.remoteAddress_;
    remotePort_ = source.remotePort_;
    ipVersion_ = source.ipVersion_;
}
