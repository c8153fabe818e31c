#pragma once
// The TCP and TLS side of the window's sends, moved to a thread of its own:
// it owns the stream sender, so looking up the host, connecting, the TLS
// handshake and writing (each bounded by the sender's timeouts) never hold
// up the window. One connection is kept from send to send and rebuilt when
// the settings or the destination change.
//
// Both operations run on the worker's thread; the window reaches them by
// queued invocations and hears back through Finished.

#include "net/StreamSender.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class StreamSendWorker : public QObject {
    Q_OBJECT
public:
    StreamSendWorker() = default;
    ~StreamSendWorker() override;

    // Transport, framing, TLS and timeouts for the sends that follow (host
    // and port come with each send); ends the current connection.
    void Configure(const StreamSenderSettings &settings);

    // Frames and writes one message to host:port, connecting first when
    // there is no connection to that destination yet.
    void Send(quint64 id, const std::string &host, int32_t port, const std::string &message);

signals:
    // error is empty when the message was handed to the connection whole.
    void Finished(quint64 id, const QString &error);

private:
    void ConnectTo(const std::string &host, int32_t port);

    StreamSenderSettings settings_;
    std::unique_ptr<StreamSender> sender_;
};
