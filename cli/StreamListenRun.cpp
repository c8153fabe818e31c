/*
 * Wires a StreamListener to a ListenReport and a ListenLoop. The listener hands each framed
 * message to Take and each dropped connection to a counter, the loop polls the listener until the
 * report's count is reached, and PrintSummary reads both counts.
 */
#include "cli/StreamListenRun.h"

#include "cli/Output.h"
#include "net/StreamAddress.h"

#include <cstdio>

namespace {

StreamListenerSettings ListenerSettings(const ListenSettings &settings)
{
    StreamListenerSettings listener;
    listener.address = settings.address;
    listener.port = settings.port;
    // TLS settings are copied for the tls transport only, so a tcp listener gets none.
    if (settings.transport == Transport::Tls)
        listener.tls = settings.tls;
    listener.receiveBuffer = settings.receiveBuffer;
    return listener;
}

} // namespace

StreamListenRun::StreamListenRun(const ListenSettings &settings)
    : settings_(settings), report_(settings),
      listener_(
          ListenerSettings(settings),
          [this](std::string_view message, const TIdSocketAddress &peer) { return Take(message, peer); },
          [this](const std::string &problem) {
              ++dropped_;
              ReportError(problem);
          }),
      loop_(settings.timeout)
{
    // Opened only in the body, once report_ and the other members the callbacks use exist.
    listener_.Open();
}

std::string StreamListenRun::Where() const
{
    const TIdSocketAddress local = listener_.LocalAddress();
    return EndpointText(local.address, local.port);
}

bool StreamListenRun::Take(std::string_view message, const TIdSocketAddress &peer)
{
    report_.Handle(message, peer.address);
    // Never take past the count: a message taken is a message accounted for.
    return !report_.CountReached();
}

void StreamListenRun::Run()
{
    loop_.Run(
        [this](int32_t timeoutMs) {
            const int32_t handled = listener_.Poll(timeoutMs);
            // Flushing after each poll that handled messages makes printed messages appear as they
            // arrive rather than when the buffer fills.
            if (handled > 0 && !settings_.quiet)
                std::fflush(stdout);
            return handled;
        },
        [this] { return report_.CountReached(); });
}

void StreamListenRun::PrintSummary() const
{
    // Flushes standard output first so the summary on standard error follows every message already
    // printed.
    std::fflush(stdout);
    WriteErr("received " + std::to_string(report_.Received()) + ", connections dropped " + std::to_string(dropped_)
             + "\n" + report_.SequenceLine());
}
