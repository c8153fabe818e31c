/*
 * Keeps send settings and at most one StreamSender. Configure drops the connection, ConnectTo
 * reuses it for the same host and port, and Send reports every outcome through Finished with the
 * caller's id.
 */
#include "app/StreamSendWorker.h"

#include "base/Exceptions.h"

StreamSendWorker::~StreamSendWorker() = default;

void StreamSendWorker::Configure(const StreamSenderSettings &settings)
{
    sender_.reset();
    settings_ = settings;
}

void StreamSendWorker::ConnectTo(const std::string &host, int32_t port)
{
    if (sender_ && sender_->Settings().host == host && sender_->Settings().port == port)
        return;
    // The old connection is destroyed before the new sender is built.
    sender_.reset();
    StreamSenderSettings settings = settings_;
    settings.host = host;
    settings.port = port;
    sender_ = std::make_unique<StreamSender>(std::move(settings));
}

void StreamSendWorker::Send(quint64 id, const std::string &host, int32_t port, const std::string &message)
{
    QString error;
    try {
        ConnectTo(host, port);
        sender_->Send(message);
    } catch (const Exception &failure) {
        error = QString::fromLocal8Bit(failure.Message());
    } catch (const std::exception &failure) {
        // Nothing may leave the thread's event loop; whatever failed is reported.
        error = QString::fromLocal8Bit(failure.what());
    }
    // Emitted on success and failure alike, so each id gets exactly one answer.
    emit Finished(id, error);
}
