#pragma once
// Receives syslog messages for the Received panel without a thread and
// without blocking the window: the listener pieces of tidemark-cli listen
// (a bound UDP socket read in batches, or the TCP/TLS StreamListener) and
// the per-message decoder, driven by socket notifiers on the window's event
// loop. It binds only when Start is called and lets go at Stop. Start and
// Stop are not for the slots of its own signals.

#include "app/SendOptions.h"
#include "net/IdStack.h"
#include "syslog/ReceivedMessage.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class StreamListener;
class TIdUDPClient;
class UdpBatchReceiver;

struct ListenerSettings {
    SendTransport transport = SendTransport::Udp;
    // A local address text ("127.0.0.1", "::1", "0.0.0.0", "::") and port;
    // port 0 lets the system pick one.
    std::string address = "127.0.0.1";
    int32_t port = 0;
    // TLS: the server's certificate and key (PEM).
    std::string certFile;
    std::string keyFile;
};

class MessageListener : public QObject {
    Q_OBJECT
public:
    explicit MessageListener(QObject *parent = nullptr);
    ~MessageListener() override;

    // Stops any earlier listening, then binds and listens. Returns the
    // address and port bound. Raises the socket error (an address in use),
    // the conversion error of a bad address text, or the TLS error of
    // unusable certificate files; nothing is bound then.
    TIdSocketAddress Start(const ListenerSettings &settings);
    // Closes every socket.
    void Stop();
    bool Listening() const;

signals:
    // One message, decoded; its sender is "address:port".
    void MessageReceived(const ReceivedMessage &message);
    // A client dropped (bad framing, failed handshake) or a failed read.
    void Problem(const QString &text);

private:
    TIdSocketAddress StartDatagrams(const ListenerSettings &settings);
    TIdSocketAddress StartStreams(const ListenerSettings &settings);
    void ReadDatagrams();
    void ServeStreams();
    void WatchStreamHandles();
    void Deliver(std::string_view bytes, const TIdSocketAddress &peer);

    ReceivedMessageDecoder decoder_;
    std::unique_ptr<TIdUDPClient> udp_;
    std::unique_ptr<UdpBatchReceiver> datagrams_;
    std::unique_ptr<StreamListener> streams_;
    std::vector<QSocketNotifier *> notifiers_;
    // Steps TLS handshakes and their time limits when no socket stirs.
    QTimer streamTimer_;
};
