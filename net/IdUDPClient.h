#pragma once
// The UDP client: the UDP component with published destination settings, a
// connected mode (ConnectPeer/DisconnectPeer) and an optional relay through
// a transparent proxy.

#include "net/IdTransparentProxy.h"
#include "net/IdUDPBase.h"

#include <QPointer>

#include <functional>

class TIdUDPClient : public TIdUDPBase {
    Q_OBJECT
    Q_PROPERTY(std::string Host READ Host WRITE SetHost)
    Q_PROPERTY(int32_t Port READ Port WRITE SetPort)
    Q_PROPERTY(int32_t ReceiveTimeout READ ReceiveTimeout WRITE SetReceiveTimeout)
    Q_PROPERTY(TIdCustomTransparentProxy *TransparentProxy READ TransparentProxy WRITE SetTransparentProxy STORED false)
public:
    using TIdNotifyEvent = std::function<void(QObject *sender)>;

    Q_INVOKABLE explicit TIdUDPClient(QObject *owner = nullptr);
    ~TIdUDPClient() override;

    // A changed value first ends a peer connection (DisconnectPeer).
    void SetIPVersion(TIdIPVersion value) override;
    void SetHost(const std::string &value) override;
    void SetPort(int32_t value) override;

    // Sends text, one byte per character, as one datagram to Host:Port.
    void SendText(const std::string &text);

    // Through the proxy's relay while one is enabled. ReceiveBytes on a
    // connected peer reads only that peer's datagrams.
    using TIdUDPBase::SendBytesTo;
    void SendBytesTo(const std::string &host, int32_t port, TIdIPVersion ipVersion, const TIdBytes &bytes) override;
    int32_t ReceiveBytes(TIdBytes &buffer, int32_t timeout) override;
    using TIdUDPBase::ReceiveBytesFrom;
    int32_t ReceiveBytesFrom(TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout, TIdIPVersion ipVersion) override;

    // Connects the socket to Host:Port (or opens the proxy's relay), so that
    // ReceiveBytes only sees datagrams from that peer.
    virtual void ConnectPeer();
    // Ends the peer connection and closes the socket; the binding stays.
    virtual void DisconnectPeer();
    // ConnectPeer completed and the binding still holds an open socket.
    bool PeerConnected() const;
    bool ProxyOpened() const { return proxyOpened_; }

    // Reading creates an owned default proxy (never enabled) when none is set.
    TIdCustomTransparentProxy *TransparentProxy();
    // nullptr drops the proxy; a proxy with an owner is referenced (and
    // forgotten when it is destroyed); one without an owner is copied into
    // an owned object of its class.
    void SetTransparentProxy(TIdCustomTransparentProxy *proxy);

    TIdNotifyEvent OnConnected;
    TIdNotifyEvent OnDisconnected;

protected:
    virtual void NotifyConnected();
    virtual void NotifyDisconnected();

private:
    bool ProxyEnabled() const;
    void DropProxy();

    bool proxyOpened_ = false;
    bool peerConnected_ = false;
    QPointer<TIdCustomTransparentProxy> proxy_;
    bool ownsProxy_ = false;
};
