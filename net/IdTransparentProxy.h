#pragma once
// A relay that UDP traffic can pass through instead of going straight to its
// destination. This build has no proxy protocol of its own: the default proxy
// is never enabled, and a subclass that reports itself enabled provides the
// relay (open, close, send, receive).

#include "base/Component.h"
#include "net/IdGlobal.h"

#include <string>

class TIdSocketHandle;

class TIdCustomTransparentProxy : public TComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TIdCustomTransparentProxy(QObject *owner = nullptr) : TComponent(owner) {}

    virtual bool Enabled() const { return false; }

    virtual void OpenUDP(TIdSocketHandle *binding, const std::string &host, int32_t port, TIdIPVersion ipVersion);
    virtual void CloseUDP(TIdSocketHandle *binding);
    virtual void SendToUDP(TIdSocketHandle *binding, const std::string &host, int32_t port, TIdIPVersion ipVersion, const TIdBytes &bytes);
    virtual int32_t RecvFromUDP(TIdSocketHandle *binding, TIdBytes &buffer, std::string &senderAddress, int32_t &senderPort, int32_t timeout, TIdIPVersion ipVersion);

    // Any proxy's settings can be copied into another proxy object; this
    // class has none of its own.
    void Assign(const TPersistent *source) override;
};
