/*
 * Manages the UDP component's single datagram socket. Active reports the value stored while
 * loading, or otherwise whether the binding's socket is open. Sends and receives go through
 * EnsureBinding, so the socket opens on first use with the current IP version and broadcast
 * setting. Each send resolves the host through the shared stack. Each receive waits for
 * readability with the effective timeout before reading one datagram.
 */
#include "net/IdUDPBase.h"

#include <sys/socket.h>

TIdUDPBase::TIdUDPBase(QObject *owner) : TIdComponent(owner) {}

TIdUDPBase::~TIdUDPBase()
{
    designActive_ = false;
    // Destroying the binding closes any open socket; with no binding this does nothing.
    ReleaseBinding();
}

bool TIdUDPBase::Active() const
{
    return designActive_ || (binding_ && binding_->SocketOpen());
}

void TIdUDPBase::SetActive(bool value)
{
    // The comparison is against Active, not the stored field. After loading, true with an open
    // socket or false with no open socket returns at once.
    if (value == Active())
        return;
    if (IsLoading())
        designActive_ = value;
    else if (value)
        EnsureBinding();
    else
        ReleaseBinding();
}

void TIdUDPBase::Loaded()
{
    TIdComponent::Loaded();
    // The stored value is cleared before SetActive so Active reports the real socket state;
    // otherwise a stored true would equal value and the socket would never open.
    const bool value = designActive_;
    designActive_ = false;
    SetActive(value);
}

void TIdUDPBase::LoadingFailed()
{
    TIdComponent::LoadingFailed();
    // The stored Active was read, but the load as a whole failed: it is not
    // applied, and a later Active := True opens the socket.
    designActive_ = false;
}

void TIdUDPBase::SetBroadcastEnabled(bool value)
{
    if (value == broadcastEnabled_)
        return;
    broadcastEnabled_ = value;
    if (Active())
        ApplyBroadcastOption();
}

TIdSocketHandle *TIdUDPBase::EnsureBinding()
{
    if (!binding_)
        binding_ = std::make_unique<TIdSocketHandle>();
    if (!binding_->SocketOpen()) {
        binding_->SetIPVersion(IPVersion());
        binding_->OpenSocket(SOCK_DGRAM, 0);
        // The binding is passed explicitly so ApplyBroadcastOption does not re-enter EnsureBinding
        // on a socket still being set up.
        ApplyBroadcastOption(binding_.get());
    }
    return binding_.get();
}

void TIdUDPBase::ReleaseBinding()
{
    binding_.reset();
}

void TIdUDPBase::ApplyBroadcastOption(TIdSocketHandle *binding)
{
    // With no binding given, this opens a socket just to set the option.
    if (!binding)
        binding = EnsureBinding();
    Stack().SetIntSocketOption(binding->SocketValue(), SOL_SOCKET, SO_BROADCAST, broadcastEnabled_ ? 1 : 0);
}

void TIdUDPBase::SendTextTo(const std::string &host, int32_t port, const std::string &text)
{
    SendBytesTo(host, port, TIdBytes(text.begin(), text.end()));
}

void TIdUDPBase::SendBytesTo(const std::string &host, int32_t port, const TIdBytes &bytes)
{
    SendBytesTo(host, port, IPVersion(), bytes);
}

void TIdUDPBase::SendBytesTo(const std::string &host, int32_t port, TIdIPVersion ipVersion, const TIdBytes &bytes)
{
    const std::string address = Stack().LookupHost(host, ipVersion);
    EnsureBinding()->SendDatagramTo(address, port, bytes, ipVersion);
}

int32_t TIdUDPBase::EffectiveTimeout(int32_t timeout) const
{
    if (timeout != -1)
        return timeout;
    // For example, -1 with ReceiveTimeout 500 gives 500, and -1 with ReceiveTimeout 0 gives -2, so
    // a stored 0 means no limit. A 0 passed directly is kept as 0.
    return receiveTimeout_ == 0 ? -2 : receiveTimeout_;
}

int32_t TIdUDPBase::ReceiveBytes(TIdBytes &buffer, int32_t timeout)
{
    std::string senderAddress;
    int32_t senderPort = 0;
    return ReceiveBytesFrom(buffer, senderAddress, senderPort, timeout, IPVersion());
}

int32_t TIdUDPBase::ReceiveBytesFrom(TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout)
{
    return ReceiveBytesFrom(buffer, senderAddress, senderPort, timeout, IPVersion());
}

int32_t TIdUDPBase::ReceiveBytesFrom(TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout, TIdIPVersion ipVersion)
{
    TIdSocketHandle *binding = EnsureBinding();
    if (!binding->WaitReadable(EffectiveTimeout(timeout))) {
        senderAddress.clear();
        senderPort = 0;
        return 0;
    }
    return binding->ReceiveDatagramFrom(buffer, senderAddress, senderPort, ipVersion);
}
