// listen for load tests: sequence accounting on a crafted sequence, and
// every loss counted when the listener falls behind.

#include "tests/cli/CliProcess.h"
#include "tests/support/LoopbackReceiver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>

using namespace std::chrono_literals;

namespace {


struct Summary {
    uint64_t received = 0, dropped = 0, missing = 0, duplicated = 0, outOfOrder = 0;
    bool found = false;
};

// The two summary lines of listen --seq.
Summary ReadSummary(const std::string &err)
{
    static const std::regex drops(R"(received (\d+), dropped by the system (\d+)\n)");
    static const std::regex sequence(R"(received (\d+), missing (\d+), duplicated (\d+), out of order (\d+)\n)");
    Summary summary;
    std::smatch first, second;
    if (!std::regex_search(err, first, drops) || !std::regex_search(err, second, sequence))
        return summary;
    summary.found = first[1] == second[1];
    summary.received = std::stoull(first[1]);
    summary.dropped = std::stoull(first[2]);
    summary.missing = std::stoull(second[2]);
    summary.duplicated = std::stoull(second[3]);
    summary.outOfOrder = std::stoull(second[4]);
    return summary;
}

} // namespace

TEST(CliLoadListen, CountsMissingDuplicatedAndLateNumbersOfACraftedSequence)
{
    RunningCli listener({"listen", "--port", "0", "--seq", "--quiet", "--count", "6", "--timeout", "20"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());
    LoopbackReceiver sender;
    // 4 and 6 never come, 2 comes twice, 3 after 5; the mark may follow a TAG.
    for (const char *text : {"seq=1 a", "seq=2 b", "seq=2 b", "app[7]: seq=5 e", "seq=3 c", "no number"})
        sender.SendTo(std::stoi(port), std::string("<13>Dec  6 10:58:48 H ") + text);
    const CliResult result = listener.Finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out; // --quiet: counts only
    EXPECT_NE(result.err.find("received 6, dropped by the system 0\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("received 6, missing 2, duplicated 1, out of order 1\n"), std::string::npos) << result.err;
}

TEST(CliLoadListen, EveryLossIsCountedWhenTheListenerFallsBehind)
{
    // The smallest receive buffer there is, and the listener stopped for a
    // while in the middle of the run: most datagrams are dropped by the
    // system, and every one of them is accounted for.
    constexpr int kSent = 20000;
    RunningCli listener({"listen", "--port", "0", "--seq", "--quiet", "--rcvbuf", "1", "--count",
                         std::to_string(kSent), "--timeout", "30"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());
    RunningCli sender({"send", "--port", port, "--seq", "--count", std::to_string(kSent), "--rate", "20000", "--hostname",
                       "H", "flood"});
    std::this_thread::sleep_for(300ms);
    listener.Signal(SIGSTOP);
    std::this_thread::sleep_for(300ms);
    listener.Signal(SIGCONT);
    const CliResult sent = sender.Finish();
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    EXPECT_EQ(sent.out.rfind("sent 20000, failed 0", 0), 0u) << sent.out;

    // Most datagrams are lost, so the count is never reached: Ctrl-C ends it.
    std::this_thread::sleep_for(200ms);
    listener.Interrupt();
    const CliResult result = listener.Finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const Summary summary = ReadSummary(result.err);
    ASSERT_TRUE(summary.found) << result.err;
    EXPECT_GT(summary.dropped, 0u) << result.err;
    EXPECT_EQ(summary.received + summary.missing, static_cast<uint64_t>(kSent)) << result.err;
    EXPECT_EQ(summary.missing, summary.dropped) << result.err;
    EXPECT_EQ(summary.duplicated, 0u);
    EXPECT_EQ(summary.outOfOrder, 0u);
}

TEST(CliLoadListen, AtCtrlCWhatWaitsIsReadAndEveryDropCounted)
{
    RunningCli listener({"listen", "--port", "0", "--quiet", "--rcvbuf", "1", "--timeout", "20"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());
    // The listener is stopped while the datagrams arrive: only what fits its
    // buffer waits for it, the rest is dropped before it reads anything.
    // Ctrl-C reaches it first thing when it goes on: it still reads what
    // waits, and counts the drops that came after its last read.
    listener.Signal(SIGSTOP);
    const CliResult sent = RunCli({"send", "--port", port, "--count", "3000", "--hostname", "H", "burst"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    listener.Interrupt();
    listener.Signal(SIGCONT);
    const CliResult result = listener.Finish(10s);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(result.err, counts, std::regex(R"(received (\d+), dropped by the system (\d+)\n)")))
        << result.err;
    EXPECT_GT(std::stoull(counts[1]), 0u);
    EXPECT_GT(std::stoull(counts[2]), 0u);
    EXPECT_EQ(std::stoull(counts[1]) + std::stoull(counts[2]), 3000u) << result.err;
}
