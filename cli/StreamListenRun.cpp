#include "cli/StreamListenRun.h"

#include "cli/Output.h"
#include "cli/StopSignal.h"
#include "net/StreamAddress.h"

#include <algorithm>
#include <cstdio>

namespace {

// A wait lasts at most this long, so that Ctrl-C and the deadline are seen
// promptly even when nothing arrives.
constexpr int32_t kPollSliceMs = 100;
// The longest the end of a run spends taking what has already arrived.
constexpr auto kDrainLimit = std::chrono::seconds(1);

StreamListenerSettings ListenerSettings(const ListenSettings &settings)
{
    StreamListenerSettings listener;
    listener.address = settings.address;
    listener.port = settings.port;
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
          })
{
    listener_.Open();
    if (settings_.timeout)
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(*settings_.timeout);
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
    while (!Done()) {
        if (listener_.Poll(NextWait()) > 0 && !settings_.quiet)
            std::fflush(stdout);
    }
    if (report_.CountReached())
        return;
    // Stopped by Ctrl-C or the timeout: what has already arrived is taken
    // too, for a bounded time should the clients still be sending.
    const auto drainEnd = std::chrono::steady_clock::now() + kDrainLimit;
    while (!report_.CountReached() && std::chrono::steady_clock::now() < drainEnd && listener_.Poll(0) > 0) {}
}

bool StreamListenRun::Done() const
{
    if (StopRequested() || report_.CountReached())
        return true;
    return deadline_ && std::chrono::steady_clock::now() >= *deadline_;
}

int32_t StreamListenRun::NextWait() const
{
    if (!deadline_)
        return kPollSliceMs;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
    return static_cast<int32_t>(std::clamp<int64_t>(left.count(), 0, kPollSliceMs));
}

void StreamListenRun::PrintSummary() const
{
    std::fflush(stdout);
    WriteErr("received " + std::to_string(report_.Received()) + ", connections dropped " + std::to_string(dropped_)
             + "\n" + report_.SequenceLine());
}
