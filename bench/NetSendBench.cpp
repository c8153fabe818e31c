// SendLogText of a 100-byte text to 127.0.0.1 against a plain loop of
// sendto of the same datagram on one socket. Both send to a loopback socket
// of the benchmark's own that is never read, so the kernel drops what does
// not fit its buffer and neither loop waits for a reader.

#include "base/Clock.h"
#include "net/IdStackLinux.h"
#include "syslog/IdSysLog.h"
#include "tests/support/LoopbackSocket.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const std::string text(100, 'm');

void BM_SendLogText(benchmark::State &state)
{
    const LoopbackSocket sink; // never read
    TIdSysLog client;
    client.SetHost("127.0.0.1");
    client.SetPort(sink.Port());
    client.SetActive(true);
    for (auto _ : state)
        client.SendLogText(text, sfUserLevel, slNotice);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendLogText);

void BM_PlainSendTo(benchmark::State &state)
{
    const LoopbackSocket sink; // never read
    // The same datagram SendLogText produces, built once.
    TIdSysLogMessage message;
    message.Msg()->SetText(text);
    message.SetTimestamp(Clock::Now());
    const std::string datagram = message.EncodeText();

    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (auto _ : state) {
        const ssize_t sent = ::sendto(s, datagram.data(), datagram.size(), 0,
                                      reinterpret_cast<const sockaddr *>(&sink.Address()), sizeof(sockaddr_in));
        benchmark::DoNotOptimize(sent);
    }
    ::close(s);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainSendTo);

// Where the difference comes from: the same SendLogText with a stack whose
// sendto returns at once, and the message's creation and encoding alone.
class NoSendStack : public TIdStackLinux {
protected:
    long WSSendTo(int, const void *, size_t size, int, const sockaddr *, unsigned) override { return static_cast<long>(size); }
};

void BM_SendLogTextWithoutSyscall(benchmark::State &state)
{
    const TIdStackClass previous = SetDefaultStackClass([] { return std::unique_ptr<TIdStack>(new NoSendStack); });
    {
        TIdSysLog client;
        client.SetHost("127.0.0.1");
        client.SetPort(514);
        client.SetActive(true);
        for (auto _ : state)
            client.SendLogText(text, sfUserLevel, slNotice);
    }
    SetDefaultStackClass(previous);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendLogTextWithoutSyscall);

void BM_MessageCreateAndEncode(benchmark::State &state)
{
    TIdSysLog client; // holds the shared stack, as during a send
    for (auto _ : state) {
        TIdSysLogMessage message;
        message.Msg()->SetText(text);
        message.SetFacility(sfUserLevel);
        message.SetSeverity(slNotice);
        message.SetTimestamp(Clock::Now());
        benchmark::DoNotOptimize(message.EncodeText());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageCreateAndEncode);

} // namespace

BENCHMARK_MAIN();
