// What an RFC 5424 message costs against an RFC 3164 message of the same
// text: building a fresh message and encoding it (as a sender does for each
// message), and encoding a kept message again with a new time stamp (as a
// bulk sender that reuses its message does). The goal: RFC 5424 costs no
// more than twice RFC 3164. The program prints each ratio after the runs.

#include "syslog/IdSysLogMessage.h"
#include "syslog/Rfc5424Message.h"

#include "base/Clock.h"
#include "net/IdStack.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The text both formats carry: about 100 bytes with either header.
const std::string kText = "user alice logged in from the console, session 17 opened ok";

// The benchmarks hold the shared stack (SharedStackUse) as a network
// component does while a sender runs, so a new message takes the host name
// the stack captured.

// RFC 3164 carries the process in its TAG, so both texts name the same things.
std::string EncodeFreshRfc3164()
{
    auto message = std::make_unique<TIdSysLogMessage>();
    message->Msg()->SetText("app[4242]: " + kText);
    message->SetFacility(sfLocalUseFour);
    message->SetSeverity(slWarning);
    message->SetTimestamp(Clock::Now());
    return message->EncodeText();
}

// The RFC 5424 message every benchmark sends: the same text, facility,
// severity and process as the RFC 3164 one.
Rfc5424Message TypicalRfc5424()
{
    Rfc5424Message message;
    message.SetFacility(sfLocalUseFour);
    message.SetSeverity(slWarning);
    message.SetAppName("app");
    message.SetProcId("4242");
    message.SetMsg(kText);
    return message;
}

std::string EncodeFreshRfc5424()
{
    return TypicalRfc5424().EncodeText();
}

void BM_Rfc3164_BuildAndEncode(benchmark::State &state)
{
    SharedStackUse stack;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeFreshRfc3164());
    state.counters["bytes"] = static_cast<double>(EncodeFreshRfc3164().size());
}
BENCHMARK(BM_Rfc3164_BuildAndEncode);

void BM_Rfc5424_BuildAndEncode(benchmark::State &state)
{
    SharedStackUse stack;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeFreshRfc5424());
    state.counters["bytes"] = static_cast<double>(EncodeFreshRfc5424().size());
}
BENCHMARK(BM_Rfc5424_BuildAndEncode);

void BM_Rfc3164_Encode(benchmark::State &state)
{
    SharedStackUse stack;
    TIdSysLogMessage message;
    message.Msg()->SetText("app[4242]: " + kText);
    message.SetFacility(sfLocalUseFour);
    message.SetSeverity(slWarning);
    for (auto _ : state) {
        message.SetTimestamp(Clock::Now());
        benchmark::DoNotOptimize(message.EncodeText());
    }
}
BENCHMARK(BM_Rfc3164_Encode);

void BM_Rfc5424_Encode(benchmark::State &state)
{
    SharedStackUse stack;
    Rfc5424Message message = TypicalRfc5424();
    for (auto _ : state) {
        message.StampNow();
        benchmark::DoNotOptimize(message.EncodeText());
    }
}
BENCHMARK(BM_Rfc5424_Encode);

// The fuller form: a message id, one structured-data element and a BOM
// (which makes the encoding check the MSG is UTF-8).
void BM_Rfc5424_EncodeWithSdAndBom(benchmark::State &state)
{
    SharedStackUse stack;
    Rfc5424Message message = TypicalRfc5424();
    message.SetMsgId("LOGIN");
    message.SetSd(StructuredData::Parse("[origin@32473 ip=\"192.0.2.1\"]"));
    message.SetBom(true);
    std::string out;
    for (auto _ : state) {
        message.StampNow();
        message.EncodeTo(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Rfc5424_EncodeWithSdAndBom);

// Keeps each run's CPU time per iteration (steadier than wall time on a
// shared machine) so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char *what, const std::string &rfc5424, const std::string &rfc3164) const
    {
        const auto a = nanoseconds_.find(rfc5424);
        const auto b = nanoseconds_.find(rfc3164);
        if (a == nanoseconds_.end() || b == nanoseconds_.end() || b->second <= 0)
            return;
        const double ratio = a->second / b->second;
        std::printf("%-40s %5.2f x RFC 3164 (goal: at most 2) %s\n", what, ratio, ratio <= 2.0 ? "ok" : "MISSED");
    }

private:
    std::map<std::string, double> nanoseconds_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("RFC 5424 build and encode:", "BM_Rfc5424_BuildAndEncode", "BM_Rfc3164_BuildAndEncode");
    reporter.PrintRatio("RFC 5424 encode (kept message):", "BM_Rfc5424_Encode", "BM_Rfc3164_Encode");
    reporter.PrintRatio("RFC 5424 encode with SD and BOM:", "BM_Rfc5424_EncodeWithSdAndBom", "BM_Rfc3164_Encode");
    benchmark::Shutdown();
    return 0;
}
