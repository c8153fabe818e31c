// 200,000 small syslog messages per run through StreamSender, over TCP and
// over TLS, to a StreamListener on loopback polled by a thread of its own.
// A run ends when the listener has received every message, so the figure
// (items_per_second = messages per second) is end to end. The reference is a
// plain blocking send() per frame on one socket to the same listener; the
// stream runs report their rate as a fraction of it ("of_plain_send").
//
//   stream_send_bench --benchmark_counters_tabular=true

#include "bench/CountingListener.h"
#include "net/StreamSender.h"
#include "tests/support/TestCertificates.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kMessages = 200000;

// A typical RFC 3164 message of about 100 bytes.
const std::string kMessage =
    "<13>Oct 11 22:14:15 benchhost tidemark[4242]: stream benchmark message with some typical text";

double plainSendRate = 0; // messages per second of the reference run

// Messages per second come from items_per_second; a stream run also gives
// its rate as a fraction of the reference's.
void Report(benchmark::State &state, double rate)
{
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * kMessages * static_cast<int64_t>(kMessage.size()));
    if (plainSendRate > 0 && rate > 0)
        state.counters["of_plain_send"] = rate / plainSendRate;
}

void BM_PlainSendReference(benchmark::State &state)
{
    CountingListener listener;
    const std::string frame = Frame(kMessage, StreamFraming::OctetCounting);
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(listener.Port()));
    if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect");
    int64_t expected = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kMessages; ++i) {
            if (::send(s, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
                throw std::runtime_error("short send");
        }
        expected += kMessages;
        listener.WaitFor(expected);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ::close(s);
    plainSendRate = static_cast<double>(expected) / seconds;
    Report(state, 0);
}
BENCHMARK(BM_PlainSendReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void RunSender(benchmark::State &state, CountingListener &listener, StreamSenderSettings settings)
{
    settings.host = "127.0.0.1";
    settings.port = listener.Port();
    StreamSender sender(settings);
    sender.Connect(); // the handshake is not what is measured
    int64_t expected = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kMessages; ++i)
            sender.Send(kMessage);
        expected += kMessages;
        listener.WaitFor(expected);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    sender.Close();
    Report(state, static_cast<double>(expected) / seconds);
}

void BM_TcpSend(benchmark::State &state)
{
    CountingListener listener;
    StreamSenderSettings settings;
    settings.framing = static_cast<StreamFraming>(state.range(0));
    RunSender(state, listener, settings);
}
BENCHMARK(BM_TcpSend)
    ->Arg(static_cast<int>(StreamFraming::OctetCounting))
    ->Arg(static_cast<int>(StreamFraming::NonTransparent))
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TlsSend(benchmark::State &state)
{
    CountingListener listener(TlsServerSettings{
        TestCertificates::Shared().Certificate("server"), TestCertificates::Shared().Key("server"), {}});
    StreamSenderSettings settings;
    settings.tls = TlsClientSettings{TestCertificates::Shared().Certificate("ca"), {}, {}, {}, false};
    RunSender(state, listener, settings);
}
BENCHMARK(BM_TlsSend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
