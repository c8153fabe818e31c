// What one syslog message costs before it reaches the socket, measured
// against the socket call itself: building and encoding a fresh message (as
// the syslog client does for every send) and decoding a received datagram
// should each take well under a tenth of one sendto on loopback.

#include "syslog/IdSysLogMessage.h"

#include "base/Clock.h"
#include "net/IdStack.h"
#include "tests/support/LoopbackSocket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// With the header ("<13>Dec 12 13:58:30 " and a host name) this makes a
// datagram of about 100 bytes.
const std::string kText = "app[4242]: user alice logged in from the console, session 17 opened ok";

// The benchmarks hold the shared stack (SharedStackUse) as a network
// component does while the program runs, so a new message takes the host
// name the stack captured.

std::string EncodeFreshMessage()
{
    auto message = std::make_unique<TIdSysLogMessage>();
    message->Msg()->SetText(kText);
    message->SetFacility(sfLocalUseFour);
    message->SetSeverity(slWarning);
    message->SetTimestamp(Clock::Now());
    return message->EncodeText();
}

void BM_BuildAndEncode(benchmark::State &state)
{
    SharedStackUse stack;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeFreshMessage());
    state.counters["bytes"] = static_cast<double>(EncodeFreshMessage().size());
}
BENCHMARK(BM_BuildAndEncode);

// For comparison: the same without any network component alive, so that
// every new message asks the platform for the host name.
void BM_BuildAndEncodeWithoutStack(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeFreshMessage());
}
BENCHMARK(BM_BuildAndEncodeWithoutStack);

TIdBytes ReceivedDatagram()
{
    SharedStackUse stack;
    const std::string text = EncodeFreshMessage();
    return TIdBytes(text.begin(), text.end());
}

void BM_Decode(benchmark::State &state)
{
    SharedStackUse stack;
    const TIdBytes datagram = ReceivedDatagram();
    TIdSysLogMessage message;
    for (auto _ : state) {
        message.LoadFromDatagram(datagram, "127.0.0.1");
        benchmark::DoNotOptimize(message.Msg()->Text().data());
    }
    if (message.Msg()->Text() != kText)
        state.SkipWithError("the datagram did not decode");
    state.counters["bytes"] = static_cast<double>(datagram.size());
}
BENCHMARK(BM_Decode);

// The reference: one sendto of the same bytes to a loopback socket of our
// own, which is never read (the kernel drops what no longer fits).
void BM_SendToLoopback(benchmark::State &state)
{
    const TIdBytes datagram = ReceivedDatagram();
    const LoopbackSocket receiver;
    const LoopbackSocket sender;
    for (auto _ : state) {
        const ssize_t sent = sendto(sender.Handle(), datagram.data(), datagram.size(), 0,
                                    reinterpret_cast<const sockaddr *>(&receiver.Address()), sizeof(sockaddr_in));
        if (sent != static_cast<ssize_t>(datagram.size())) {
            state.SkipWithError("sendto failed");
            break;
        }
    }
}
BENCHMARK(BM_SendToLoopback);

} // namespace

BENCHMARK_MAIN();
