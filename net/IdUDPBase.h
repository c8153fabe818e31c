#pragma once
// The UDP component: holds one socket binding and the destination settings,
// and sends and receives whole datagrams.
//
// Each send resolves its destination anew and reuses the one datagram socket
// for as long as the component stays active. The socket is never bound
// explicitly: the platform gives it a local port at the first send, and that
// port stays until the socket is closed (Active false, or destruction).

#include "net/IdComponent.h"
#include "net/IdGlobal.h"
#include "net/IdSocketHandle.h"

#include <memory>
#include <string>

class TIdUDPBase : public TIdComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int32_t BufferSize READ BufferSize WRITE SetBufferSize)
    Q_PROPERTY(bool BroadcastEnabled READ BroadcastEnabled WRITE SetBroadcastEnabled)
    Q_PROPERTY(IdGlobal::TIdIPVersion IPVersion READ IPVersion WRITE SetIPVersion)
public:
    Q_INVOKABLE explicit TIdUDPBase(QObject *owner = nullptr);
    ~TIdUDPBase() override;

    // DesignActive while loading, otherwise whether the binding holds an open socket.
    virtual bool Active() const;
    // While loading only remembered; afterwards true opens the socket and
    // false destroys the binding.
    void SetActive(bool value);

    int32_t BufferSize() const { return bufferSize_; }
    void SetBufferSize(int32_t value) { bufferSize_ = value; }

    bool BroadcastEnabled() const { return broadcastEnabled_; }
    // Applied to the open socket at once when the component is active.
    void SetBroadcastEnabled(bool value);

    virtual TIdIPVersion IPVersion() const { return ipVersion_; }
    virtual void SetIPVersion(TIdIPVersion value) { ipVersion_ = value; }
    virtual std::string Host() const { return host_; }
    virtual void SetHost(const std::string &value) { host_ = value; }
    virtual int32_t Port() const { return port_; }
    virtual void SetPort(int32_t value) { port_ = value; }
    int32_t ReceiveTimeout() const { return receiveTimeout_; }
    void SetReceiveTimeout(int32_t value) { receiveTimeout_ = value; }

    // The binding, created and given an open datagram socket when needed.
    virtual TIdSocketHandle *EnsureBinding();
    // Destroys the binding, closing its socket.
    virtual void ReleaseBinding();
    // Sets SO_BROADCAST from BroadcastEnabled on binding (EnsureBinding when none).
    virtual void ApplyBroadcastOption(TIdSocketHandle *binding = nullptr);
    // The binding, or nullptr while there is none.
    TIdSocketHandle *Binding() const { return binding_.get(); }

    // Sending: the short forms forward to the full one, which resolves host
    // first (so an unknown host fails before a socket is created) and then
    // sends one datagram through the binding. Subclasses override only the
    // full form.
    void SendTextTo(const std::string &host, int32_t port, const std::string &text);
    void SendBytesTo(const std::string &host, int32_t port, const TIdBytes &bytes);
    virtual void SendBytesTo(const std::string &host, int32_t port, TIdIPVersion ipVersion, const TIdBytes &bytes);

    // Receiving: reads one datagram into buffer (its length is the most
    // read) and returns its length. Timeout -1 stands for ReceiveTimeout,
    // -2 for no limit.
    //
    // A return of 0 means either that nothing arrived within the timeout or
    // that an empty datagram arrived. ReceiveBytesFrom tells them apart: on a
    // timeout it clears senderAddress and sets senderPort to 0; for a
    // datagram, empty or not, it names the sender.
    virtual int32_t ReceiveBytes(TIdBytes &buffer, int32_t timeout);
    // Forwards to the full form with the component's IPVersion; subclasses
    // override only the full form.
    int32_t ReceiveBytesFrom(TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout);
    virtual int32_t ReceiveBytesFrom(TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout, TIdIPVersion ipVersion);

    // End of loading: the remembered Active is written for real.
    void Loaded() override;
    // A failed load: the remembered Active is dropped, not applied.
    void LoadingFailed() override;

protected:
    // Replaces -1 by ReceiveTimeout and a ReceiveTimeout of 0 by -2 (no limit).
    int32_t EffectiveTimeout(int32_t timeout) const;

private:
    std::unique_ptr<TIdSocketHandle> binding_;
    int32_t bufferSize_ = 8192;
    bool designActive_ = false;
    std::string host_;
    int32_t port_ = 0;
    int32_t receiveTimeout_ = -2;
    TIdIPVersion ipVersion_ = Id_IPv4;
    bool broadcastEnabled_ = false;
};
