#pragma once
// Sends the window's messages when the send options ask for more than the
// plain send: over UDP with the chosen IP version, right away on the
// window's thread as the plain send does, or over TCP or TLS through a
// StreamSendWorker on a thread of its own, started at the first such send.
//
// Every Send is answered by one Finished with the same id: for UDP before
// Send returns, for TCP and TLS when the worker is done. Stream sends are
// worked off in the order given; InFlight counts those not answered yet.

#include "app/SendOptions.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class QThread;
class StreamSendWorker;
class TIdUDPClient;

class OptionSender : public QObject {
    Q_OBJECT
public:
    explicit OptionSender(QObject *parent = nullptr);
    // Stops the worker's thread once the send under way (bounded by the
    // stream's timeouts) is done; sends still queued are dropped unanswered.
    ~OptionSender() override;

    // Options for the sends that follow. A change of the stream settings
    // ends the stream connection; the next stream send connects anew.
    void Configure(const SendOptions &options);

    void Send(quint64 id, const std::string &host, int32_t port, const std::string &message);

    int InFlight() const { return inFlight_; }

signals:
    // error is empty when the message went out.
    void Finished(quint64 id, const QString &error);

private:
    void SendDatagram(quint64 id, const std::string &host, int32_t port, const std::string &message);
    void SendOnStream(quint64 id, const std::string &host, int32_t port, const std::string &message);
    void StartWorker();
    void StreamFinished(quint64 id, const QString &error);

    SendOptions options_;
    TIdUDPClient *udp_ = nullptr;
    QThread *thread_ = nullptr;
    StreamSendWorker *worker_ = nullptr;
    int inFlight_ = 0;
};
