/*
 * Runs a syslog receiver on the window's event loop. Start binds either a UDP socket that is read
 * in batches or a StreamListener for TCP/TLS, and socket notifiers call ReadDatagrams or
 * ServeStreams when data waits. Every message passes through Deliver, which decodes it and emits
 * MessageReceived; caught errors become Problem signals. Stop tears everything down, and Start
 * always calls it first.
 */
#include "app/MessageListener.h"

#include "base/Exceptions.h"
#include "net/IdUDPClient.h"
#include "net/LocalBinding.h"
#include "net/StreamAddress.h"
#include "net/StreamListener.h"
#include "net/UdpBatchReceiver.h"

#include <QSocketNotifier>

#include <algorithm>

namespace {

// A read round takes at most this many batches, so that a flood of
// datagrams still lets the window paint and take input between rounds.
constexpr int kBatchesPerRound = 8;
// A round ends early when a batch comes back less than full, because the socket then holds no more
// waiting datagrams.
constexpr size_t kDatagramSlots = 16;
// Four polls a second limit how late a handshake step or time limit is handled when no socket
// stirs.
constexpr int kStreamTimerMs = 250;

// A notifier may be the one whose signal is being handled: it is silenced
// now and deleted once control is back in the event loop.
void Retire(QSocketNotifier *notifier)
{
    notifier->setEnabled(false);
    notifier->deleteLater();
}

} // namespace

MessageListener::MessageListener(QObject *parent) : QObject(parent)
{
    streamTimer_.setInterval(kStreamTimerMs);
    connect(&streamTimer_, &QTimer::timeout, this, &MessageListener::ServeStreams);
}

MessageListener::~MessageListener()
{
    Stop();
}

bool MessageListener::Listening() const
{
    return datagrams_ || streams_;
}

TIdSocketAddress MessageListener::Start(const ListenerSettings &settings)
{
    Stop();
    try {
        return settings.transport == SendTransport::Udp ? StartDatagrams(settings) : StartStreams(settings);
    } catch (...) {
        // Stopping again releases whatever the failed start had already created before the error
        // is rethrown.
        Stop();
        throw;
    }
}

void MessageListener::Stop()
{
    streamTimer_.stop();
    for (QSocketNotifier *notifier : notifiers_)
        Retire(notifier);
    notifiers_.clear();
    datagrams_.reset();
    udp_.reset();
    if (streams_)
        streams_->Close();
    streams_.reset();
}

TIdSocketAddress MessageListener::StartDatagrams(const ListenerSettings &settings)
{
    udp_ = std::make_unique<TIdUDPClient>();
    const TIdSocketAddress bound = BindToLocalAddress(*udp_, settings.address, settings.port);
    // The notifier watches the same descriptor the batch receiver reads, so a ready socket
    // triggers ReadDatagrams.
    const int socket = udp_->EnsureBinding()->SocketValue();
    datagrams_ = std::make_unique<UdpBatchReceiver>(socket, kDatagramSlots);
    auto *notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &MessageListener::ReadDatagrams);
    notifiers_.push_back(notifier);
    return bound;
}

TIdSocketAddress MessageListener::StartStreams(const ListenerSettings &settings)
{
    StreamListenerSettings streamSettings;
    streamSettings.address = settings.address;
    streamSettings.port = settings.port;
    if (settings.transport == SendTransport::Tls)
        streamSettings.tls = TlsServerSettings{settings.certFile, settings.keyFile, {}};
    streams_ = std::make_unique<StreamListener>(
        std::move(streamSettings),
        [this](std::string_view message, const TIdSocketAddress &peer) {
            Deliver(message, peer);
            return true;
        },
        [this](const std::string &problem) { emit Problem(QString::fromLocal8Bit(problem)); });
    streams_->Open();
    // Notifiers are placed on the listening handles now; later ServeStreams calls refresh them as
    // clients come and go.
    WatchStreamHandles();
    streamTimer_.start();
    return streams_->LocalAddress();
}

void MessageListener::ReadDatagrams()
{
    if (!datagrams_)
        return;
    try {
        for (int round = 0; round < kBatchesPerRound; ++round) {
            const size_t count = datagrams_->Receive(0, kDatagramSlots);
            // The receiver is checked again after each delivery, because it may have been reset by
            // then.
            for (size_t i = 0; i < count && datagrams_; ++i)
                Deliver(datagrams_->Datagram(i), SocketAddressOf(datagrams_->Sender(i)));
            if (count < kDatagramSlots || !datagrams_)
                break;
        }
    } catch (const Exception &error) {
        emit Problem(QString::fromLocal8Bit(error.Message()));
    }
}

void MessageListener::ServeStreams()
{
    if (!streams_)
        return;
    try {
        streams_->Poll(0);
    } catch (const Exception &error) {
        emit Problem(QString::fromLocal8Bit(error.Message()));
    }
    // The listener may have been reset during the poll or the signal, so it is checked before the
    // notifiers are refreshed.
    if (streams_)
        WatchStreamHandles();
}

void MessageListener::WatchStreamHandles()
{
    const std::vector<int> handles = streams_->Handles();
    // Notifiers of sockets that are gone go; new sockets get one.
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
        if (std::find(handles.begin(), handles.end(), int((*it)->socket())) == handles.end()) {
            Retire(*it);
            it = notifiers_.erase(it);
        } else {
            ++it;
        }
    }
    // Example: with handles {5, 7} and notifiers on 5 and 6, the notifier on 6 is retired above, 5
    // stays, and 7 gets a new one.
    for (const int handle : handles) {
        const bool watched = std::any_of(notifiers_.begin(), notifiers_.end(),
                                         [handle](QSocketNotifier *n) { return int(n->socket()) == handle; });
        if (watched)
            continue;
        auto *notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &MessageListener::ServeStreams);
        notifiers_.push_back(notifier);
    }
}

void MessageListener::Deliver(std::string_view bytes, const TIdSocketAddress &peer)
{
    ReceivedMessage message = decoder_.Decode(bytes, peer.address);
    // The sender text replaces anything the decoder set and is built from the peer's address and
    // port.
    message.sender = EndpointText(peer.address, peer.port);
    emit MessageReceived(message);
}
