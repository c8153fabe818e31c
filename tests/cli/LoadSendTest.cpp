// send for load tests: many datagrams in batches, byte for byte what encode
// prints for the same text and second; --seq numbering; --rate pacing.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "net/UdpBatchReceiver.h"
#include "tests/support/LoopbackReceiver.h"
#include "tests/support/LoopbackSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <regex>
#include <memory>
#include <sstream>

using namespace std::chrono_literals;

namespace {

struct Arrival {
    std::string bytes;
    std::chrono::steady_clock::time_point at;
};

// A loopback socket with a receive buffer large enough to hold a whole run,
// read after the sender has finished.
class FloodReceiver {
public:
    FloodReceiver()
    {
        UdpBatchReceiver::SetReceiveBuffer(socket_.Handle(), 16 * 1024 * 1024);
        receiver_ = std::make_unique<UdpBatchReceiver>(socket_.Handle());
    }

    std::string Port() const { return std::to_string(socket_.Port()); }

    std::vector<Arrival> ReceiveAll()
    {
        std::vector<Arrival> arrivals;
        for (int wait = 1000; size_t count = receiver_->Receive(wait); wait = 100) {
            for (size_t i = 0; i < count; ++i)
                arrivals.push_back({std::string(receiver_->Datagram(i)), std::chrono::steady_clock::now()});
        }
        EXPECT_EQ(receiver_->DroppedBySystem(), 0u) << "the test's own receive buffer overflowed";
        return arrivals;
    }

private:
    LoopbackSocket socket_;
    std::unique_ptr<UdpBatchReceiver> receiver_;
};

// Runs send to the receiver and collects `expected` datagrams while it runs
// (the receiver's buffer alone would not hold a fast run).
std::vector<Arrival> SendAndCollect(LoopbackReceiver &receiver, std::vector<std::string> arguments, size_t expected,
                                    CliResult &result)
{
    arguments.insert(arguments.begin(), {"send", "--port", std::to_string(receiver.Port())});
    RunningCli sender(arguments);
    std::vector<Arrival> arrivals;
    while (arrivals.size() < expected) {
        auto datagram = receiver.ReceiveBytes(5000);
        if (!datagram)
            break;
        arrivals.push_back({std::move(*datagram), std::chrono::steady_clock::now()});
    }
    result = sender.Finish();
    return arrivals;
}

// "2026-12-06T10:58:48" from the header "<PRI>Dec  6 10:58:48 ...".
std::string HeaderTime(const std::string &datagram)
{
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::string header = datagram.substr(datagram.find('>') + 1, 15);
    const int month = static_cast<int>(months.find(header.substr(0, 3)) / 3 + 1);
    char iso[32];
    std::snprintf(iso, sizeof iso, "%d-%02d-%02dT%s", CurrentYear(), month, std::stoi(header.substr(4, 2)),
                  header.substr(7, 8).c_str());
    return iso;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Each datagram equals what encode prints for its text at its second.
// texts[i] is the text of the i-th datagram.
void ExpectEncodeGivesTheSameBytes(const std::vector<Arrival> &arrivals, const std::vector<std::string> &texts,
                                   const std::vector<std::string> &options)
{
    std::map<std::string, std::vector<size_t>> bySecond;
    for (size_t i = 0; i < arrivals.size(); ++i)
        bySecond[HeaderTime(arrivals[i].bytes)].push_back(i);
    for (const auto &[second, indexes] : bySecond) {
        std::string input;
        for (const size_t i : indexes)
            input += texts[i] + "\n";
        std::vector<std::string> arguments{"encode", "--timestamp", second};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliResult encoded = RunCli(arguments, input);
        ASSERT_EQ(encoded.exitStatus, 0) << encoded.err;
        const std::vector<std::string> expected = Lines(encoded.out);
        ASSERT_EQ(expected.size(), indexes.size()) << second;
        for (size_t k = 0; k < indexes.size(); ++k)
            EXPECT_EQ(arrivals[indexes[k]].bytes, expected[k]) << "datagram " << indexes[k];
    }
}

} // namespace

TEST(CliLoadSend, AThousandNumberedDatagramsAcrossASecondAreWhatEncodePrints)
{
    FloodReceiver receiver;
    // 1.25 s at this rate: the run crosses at least one second boundary.
    const CliResult result = RunCli({"send", "--port", receiver.Port(), "--count", "1000", "--rate", "800", "--seq",
                                     "--facility", "local7", "--severity", "info", "load test"});
    const auto arrivals = receiver.ReceiveAll();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("sent 1000, failed 0, elapsed ", 0), 0u) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err; // no progress line off a terminal
    ASSERT_EQ(arrivals.size(), 1000u);
    std::vector<std::string> texts;
    for (int n = 1; n <= 1000; ++n)
        texts.push_back("seq=" + std::to_string(n) + " load test");
    std::map<std::string, int> seconds;
    for (const Arrival &arrival : arrivals)
        ++seconds[HeaderTime(arrival.bytes)];
    EXPECT_GE(seconds.size(), 2u);
    ExpectEncodeGivesTheSameBytes(arrivals, texts, {"--facility", "local7", "--severity", "info"});
}

TEST(CliLoadSend, LinesOfDifferentLengthsEachSentCountTimesAreWhatEncodePrints)
{
    FloodReceiver receiver;
    std::string input;
    std::vector<std::string> texts;
    for (int line = 0; line < 150; ++line) {
        // Lengths that change from line to line, some beyond the 1024-byte cut,
        // and a CR before the LF that is not part of the text.
        const std::string text = "line " + std::to_string(line) + " " + std::string((line * 37) % 1100, 'a' + line % 26);
        input += text + (line % 5 == 0 ? "\r\n" : "\n");
        for (int copy = 0; copy < 2; ++copy)
            texts.push_back("seq=" + std::to_string(texts.size() + 1) + " " + text);
    }
    const CliResult result = RunCli({"send", "--port", receiver.Port(), "--count", "2", "--seq", "--hostname", "H"}, input);
    const auto arrivals = receiver.ReceiveAll();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("sent 300, failed 0, elapsed ", 0), 0u) << result.out;
    ASSERT_EQ(arrivals.size(), 300u);
    ExpectEncodeGivesTheSameBytes(arrivals, texts, {"--hostname", "H"});
}

TEST(CliLoadSend, RateSpreadsTheMessagesEvenlyOverTheRun)
{
    LoopbackReceiver receiver;
    CliResult result;
    const auto start = std::chrono::steady_clock::now();
    const auto arrivals = SendAndCollect(receiver, {"--count", "400", "--rate", "200", "--hostname", "H", "tick"}, 400, result);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(arrivals.size(), 400u);
    // The last message is due at 1.995 s. Generous bounds (the times are
    // those at which this test read the datagrams, and the machine may be
    // busy); the tight ones belong to the benchmark.
    EXPECT_GE(elapsed, 1900ms);
    EXPECT_LT(elapsed, 10s);
    // No quarter second holds more than three times its share of 50: a run
    // sent in a burst would put all 400 into one.
    size_t first = 0;
    for (size_t last = 0; last < arrivals.size(); ++last) {
        while (arrivals[last].at - arrivals[first].at >= 250ms)
            ++first;
        ASSERT_LE(last - first + 1, 150u) << "around message " << last;
    }
}

TEST(CliLoadSend, OnATerminalAProgressLineShowsTheCurrentRate)
{
    if (access("/usr/bin/script", X_OK) != 0)
        GTEST_SKIP() << "needs script(1) for a terminal";
    FloodReceiver receiver;
    // script runs the sender on a pseudo-terminal and copies what it shows.
    const std::string command = "timeout 20 /usr/bin/script -qec '" + std::string(TIDEMARK_CLI_PATH) + " send --port "
        + receiver.Port() + " --count 3000 --rate 3000 --hostname H progress' /dev/null";
    FILE *terminal = popen(command.c_str(), "r");
    ASSERT_NE(terminal, nullptr);
    std::string shown;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, terminal)) > 0;)
        shown.append(buffer, got);
    EXPECT_EQ(pclose(terminal), 0) << shown;
    // A second at this rate: a few refreshes, each rewriting the line in place.
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(\rsent \d+, failed 0, \d+/s)"))) << shown;
    EXPECT_NE(shown.find("sent 3000, failed 0, elapsed "), std::string::npos) << shown;
}
