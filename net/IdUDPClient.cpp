/*
 * Adds a connected mode and an optional transparent-proxy relay to the base UDP component.
 * ConnectPeer either opens the proxy's UDP relay or resolves Host and connects the socket. While a
 * proxy is enabled, the send and receive overrides go through that proxy and need its relay open.
 * proxyOpened_ and peerConnected_ record these two states. The proxy is either owned (created or
 * copied here) or only referenced through a QPointer, and ownsProxy_ decides whether DropProxy
 * deletes it.
 */
#include "net/IdUDPClient.h"

#include "net/IdException.h"
#include "net/IdStack.h"

TIdUDPClient::TIdUDPClient(QObject *owner) : TIdUDPBase(owner) {}

TIdUDPClient::~TIdUDPClient()
{
    // Event handlers may raise; a destructor must not let that escape.
    try {
        // The relay is closed before the socket that carries it.
        if (ProxyEnabled() && proxyOpened_) {
            proxy_->CloseUDP(Binding());
            proxyOpened_ = false; // so the disconnect below does not close it again
        }
        if (PeerConnected())
            DisconnectPeer();
    } catch (...) {
    }
    // Kept outside the try, so an owned proxy is deleted even when a handler raised.
    DropProxy();
}

void TIdUDPClient::SetIPVersion(TIdIPVersion value)
{
    if (value == IPVersion())
        return;
    // Ends any connection to the old destination before the change takes effect; this does nothing
    // when no peer is connected.
    DisconnectPeer();
    TIdUDPBase::SetIPVersion(value);
}

void TIdUDPClient::SetHost(const std::string &value)
{
    if (value == Host())
        return;
    DisconnectPeer();
    TIdUDPBase::SetHost(value);
}

void TIdUDPClient::SetPort(int32_t value)
{
    if (value == Port())
        return;
    DisconnectPeer();
    TIdUDPBase::SetPort(value);
}

void TIdUDPClient::SendText(const std::string &text)
{
    SendTextTo(Host(), Port(), text);
}

void TIdUDPClient::SendBytesTo(const std::string &host, int32_t port, TIdIPVersion ipVersion, const TIdBytes &bytes)
{
    // With a proxy enabled, sending needs the relay that ConnectPeer opened; without it
    // EIdMustUseOpenProxy is raised instead of sending directly.
    if (ProxyEnabled()) {
        if (!proxyOpened_)
            throw EIdMustUseOpenProxy();
        proxy_->SendToUDP(Binding(), host, port, ipVersion, bytes);
        return;
    }
    TIdUDPBase::SendBytesTo(host, port, ipVersion, bytes);
}

int32_t TIdUDPClient::ReceiveBytes(TIdBytes &buffer, int32_t timeout)
{
    if (ProxyEnabled()) {
        std::string senderAddress;
        int32_t senderPort = 0;
        // The relay reports the sender, which is discarded here.
        return ReceiveBytesFrom(buffer, senderAddress, senderPort, timeout, IPVersion());
    }
    if (!PeerConnected())
        return TIdUDPBase::ReceiveBytes(buffer, timeout);
    TIdSocketHandle *binding = Binding();
    // Waits at most the effective timeout; 0 means no datagram arrived in time.
    if (!binding->WaitReadable(EffectiveTimeout(timeout)))
        return 0;
    return binding->ReceiveDatagram(buffer);
}

int32_t TIdUDPClient::ReceiveBytesFrom(TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout, TIdIPVersion ipVersion)
{
    if (ProxyEnabled()) {
        if (!proxyOpened_)
            throw EIdMustUseOpenProxy();
        return proxy_->RecvFromUDP(Binding(), buffer, senderAddress, senderPort, EffectiveTimeout(timeout), ipVersion);
    }
    return TIdUDPBase::ReceiveBytesFrom(buffer, senderAddress, senderPort, timeout, ipVersion);
}

void TIdUDPClient::ConnectPeer()
{
    if (PeerConnected())
        DisconnectPeer();
    if (ProxyEnabled()) {
        // The proxy path neither resolves Host nor reports status nor calls OnConnected.
        proxy_->OpenUDP(EnsureBinding(), Host(), Port(), IPVersion());
        proxyOpened_ = true;
        peerConnected_ = true;
        return;
    }
    std::string address = Host();
    // Any text that is not an IPv4 address, whether a name or an IPv6 text, goes through the
    // stack's lookup for the configured IP version.
    if (!Stack().IsIPv4Text(address)) {
        ReportStatus(hsResolving, Host());
        address = Stack().LookupHost(Host(), IPVersion());
    }
    TIdSocketHandle *binding = EnsureBinding();
    binding->SetPeerAddress(address, Port(), IPVersion());
    binding->ConnectSocket();
    ReportStatus(hsConnected);
    // Handlers run before peerConnected_ is set, so PeerConnected reads false inside them. If
    // ConnectSocket raises, the flag stays false.
    NotifyConnected();
    peerConnected_ = true;
}

void TIdUDPClient::DisconnectPeer()
{
    if (!PeerConnected())
        return;
    ReportStatus(hsDisconnecting);
    if (ProxyEnabled() && proxyOpened_) {
        proxy_->CloseUDP(Binding());
        proxyOpened_ = false;
    }
    Binding()->CloseSocketNow();
    NotifyDisconnected();
    ReportStatus(hsDisconnected);
    peerConnected_ = false;
}

bool TIdUDPClient::PeerConnected() const
{
    // A socket closed elsewhere also reads as not connected, even while peerConnected_ is still
    // set.
    return peerConnected_ && Binding() && Binding()->SocketOpen();
}

void TIdUDPClient::NotifyConnected()
{
    if (OnConnected)
        OnConnected(this);
}

void TIdUDPClient::NotifyDisconnected()
{
    if (OnDisconnected)
        OnDisconnected(this);
}

TIdCustomTransparentProxy *TIdUDPClient::TransparentProxy()
{
    if (!proxy_) {
        proxy_ = new TIdCustomTransparentProxy();
        ownsProxy_ = true;
    }
    return proxy_;
}

void TIdUDPClient::SetTransparentProxy(TIdCustomTransparentProxy *proxy)
{
    if (proxy == proxy_)
        return;
    if (!proxy) {
        DropProxy();
        return;
    }
    if (proxy->Owner()) {
        // Someone else's proxy: referenced only; QPointer forgets it when
        // that proxy is destroyed.
        DropProxy();
        proxy_ = proxy;
        ownsProxy_ = false;
        return;
    }
    // An owned proxy of the same class is reused and only reassigned. Otherwise a fresh, ownerless
    // instance of the given proxy's class is built.
    if (!proxy_ || !ownsProxy_ || proxy_->metaObject() != proxy->metaObject()) {
        DropProxy();
        QObject *copy = proxy->metaObject()->newInstance(Q_ARG(QObject *, nullptr));
        proxy_ = qobject_cast<TIdCustomTransparentProxy *>(copy);
        if (!proxy_) {
            delete copy;
            throw EIdUDPException(std::string("Cannot create a ") + proxy->metaObject()->className());
        }
        ownsProxy_ = true;
    }
    // Copies the given proxy's settings into the owned object.
    proxy_->Assign(proxy);
}

bool TIdUDPClient::ProxyEnabled() const
{
    return proxy_ && proxy_->Enabled();
}

void TIdUDPClient::DropProxy()
{
    // A referenced proxy belongs to its owner and is only forgotten here.
    if (ownsProxy_)
        delete proxy_.data();
    proxy_ = nullptr;
    ownsProxy_ = false;
}
