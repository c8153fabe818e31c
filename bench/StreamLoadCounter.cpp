// The receiving end of bench/stream-compare.sh: counts the messages that
// arrive over TCP or TLS connections on one loopback port, whatever the
// sender's framing, so that every sender is measured the same way.
//
//   stream-load-counter SECONDS [CERT KEY]
//
// Listens on 127.0.0.1 on a free port (TLS with the certificate and key when
// given), prints the port, and ends 500 ms after the last message once one
// has come, at SIGTERM, or after SECONDS in all. Then prints
//   "received N, bytes B, dropped D, seconds S"
// with B the total of the message bytes, D the connections dropped for a
// problem, and S the time from the first message to the last.

#include "net/StreamListener.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr auto kIdleEnd = std::chrono::milliseconds(500);
constexpr int32_t kPollMs = 50;

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s SECONDS [CERT KEY]\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    StreamListenerSettings settings;
    if (argc == 4)
        settings.tls = TlsServerSettings{argv[2], argv[3], {}};

    unsigned long long received = 0, bytes = 0, dropped = 0;
    Clock::time_point first{}, last{};
    StreamListener listener(
        settings,
        [&](std::string_view message, const TIdSocketAddress &) {
            last = Clock::now();
            if (received == 0)
                first = last;
            ++received;
            bytes += message.size();
            return true;
        },
        [&](const std::string &problem) {
            ++dropped;
            std::fprintf(stderr, "stream-load-counter: %s\n", problem.c_str());
        });
    std::signal(SIGTERM, RequestStop);
    listener.Open();
    std::printf("%d\n", listener.LocalAddress().port);
    std::fflush(stdout);
    for (auto now = Clock::now(); now < deadline && !stopRequested; now = Clock::now()) {
        if (received > 0 && now - last > kIdleEnd)
            break;
        listener.Poll(kPollMs);
    }
    std::printf("received %llu, bytes %llu, dropped %llu, seconds %.3f\n", received, bytes, dropped,
                std::chrono::duration<double>(last - first).count());
    return 0;
}
