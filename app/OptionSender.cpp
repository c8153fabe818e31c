/*
 * Sends each message either as an immediate UDP datagram on the caller's thread or as a queued
 * send on a StreamSendWorker that lives in its own QThread. Configure stores options_ and passes
 * stream settings to the worker only when a field that shapes the connection has changed.
 * StartWorker creates the thread and the worker lazily, on the first stream send. The worker's
 * Finished reaches StreamFinished on this object's thread, which lowers inFlight_ and re-emits it.
 */
#include "app/OptionSender.h"

#include "app/StreamSendWorker.h"
#include "base/Exceptions.h"
#include "net/IdUDPClient.h"

#include <QThread>

namespace {

// Whether two option sets make the same stream connections.
bool SameStream(const SendOptions &a, const SendOptions &b)
{
    // Only fields that shape the connection itself are compared; host and port travel with each
    // Send instead.
    return a.transport == b.transport && a.framing == b.framing && a.ipVersion == b.ipVersion
        && a.caFile == b.caFile && a.certFile == b.certFile && a.keyFile == b.keyFile
        && a.serverName == b.serverName && a.insecure == b.insecure;
}

} // namespace

OptionSender::OptionSender(QObject *parent) : QObject(parent), udp_(new TIdUDPClient(this)) {}

OptionSender::~OptionSender()
{
    // No stream send ever happened, so there is no thread to stop.
    if (!thread_)
        return;
    // quit ends the thread's event loop after its current event, and wait blocks until that has
    // happened. The thread's finished signal then deletes the worker through deleteLater.
    thread_->quit();
    thread_->wait();
}

void OptionSender::Configure(const SendOptions &options)
{
    const bool streamChanged = !SameStream(options, options_);
    options_ = options;
    if (worker_ && streamChanged) {
        // Host and port are left empty here because each Send carries its own.
        const StreamSenderSettings settings = options_.StreamSettings({}, 0);
        // Queued onto the worker's thread, behind any sends already waiting there, so the worker
        // is only ever called on its own thread.
        QMetaObject::invokeMethod(worker_, [worker = worker_, settings] { worker->Configure(settings); });
    }
}

void OptionSender::Send(quint64 id, const std::string &host, int32_t port, const std::string &message)
{
    if (options_.IsStream())
        SendOnStream(id, host, port, message);
    else
        SendDatagram(id, host, port, message);
}

void OptionSender::SendDatagram(quint64 id, const std::string &host, int32_t port, const std::string &message)
{
    QString error;
    try {
        const TIdIPVersion ipVersion = ChooseIPVersion(host, options_.ipVersion);
        if (udp_->IPVersion() != ipVersion) {
            // The socket is made for one address family: a new one for the other.
            udp_->SetActive(false);
            udp_->SetIPVersion(ipVersion);
        }
        udp_->SendBytesTo(host, port, ipVersion, TIdBytes(message.begin(), message.end()));
    } catch (const Exception &failure) {
        error = QString::fromLocal8Bit(failure.Message());
    }
    // Emitted synchronously, so listeners see Finished before Send returns.
    emit Finished(id, error);
}

void OptionSender::SendOnStream(quint64 id, const std::string &host, int32_t port, const std::string &message)
{
    if (!worker_)
        StartWorker();
    // Counted before the send is queued; StreamFinished takes it back off when the worker answers.
    ++inFlight_;
    // The lambda captures its own copies of host and message, because the caller's strings may be
    // gone by the time the worker's thread runs it.
    QMetaObject::invokeMethod(worker_, [worker = worker_, id, host, port, message] {
        worker->Send(id, host, port, message);
    });
}

void OptionSender::StartWorker()
{
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("stream sender"));
    // Configured before moveToThread, while the worker still belongs to this thread, so the first
    // send already uses these settings.
    worker_ = new StreamSendWorker;
    worker_->Configure(options_.StreamSettings({}, 0));
    worker_->moveToThread(thread_);
    // The worker has no parent, as moveToThread requires, so it is deleted through deleteLater
    // once the thread finishes.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Across threads this connection is queued, so StreamFinished runs on this object's thread.
    connect(worker_, &StreamSendWorker::Finished, this, &OptionSender::StreamFinished);
    thread_->start();
}

void OptionSender::StreamFinished(quint64 id, const QString &error)
{
    --inFlight_;
    emit Finished(id, error);
}
