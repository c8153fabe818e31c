// send --transport tcp against servers of the test's own: the frames on the
// connection, a server that never reads, and a connection reset in the
// middle of a run.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/RawTcpServer.h"

#include "net/FrameReader.h"
#include "net/StreamErrors.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Whole frames in bytes, and whether a cut frame follows them.
struct FrameCount {
    size_t whole = 0;
    bool cut = false;
};

FrameCount CountFrames(const std::string &bytes)
{
    FrameReader reader(2048);
    reader.Feed(bytes);
    FrameCount count;
    std::string_view message;
    while (reader.Next(message))
        ++count.whole;
    try {
        reader.Finish();
    } catch (const FrameError &) {
        count.cut = true;
    }
    return count;
}

// Everything the client sends until it ends the connection (or 10 s pass).
std::string ReadToEnd(int client)
{
    std::string bytes;
    for (;;) {
        const std::string more = RawTcpServer::Read(client, 1 << 20, 10000);
        if (more.empty())
            return bytes;
        bytes += more;
    }
}

// The number N in the line "sent N, failed F, ...".
size_t SentCount(const std::string &out)
{
    return out.rfind("sent ", 0) == 0 ? std::stoul(out.substr(5)) : SIZE_MAX;
}

} // namespace

TEST(CliStreamSend, TheConnectionCarriesTheFramesEncodePrints)
{
    const std::vector<std::string> options = {"--hostname", "H", "--timestamp", InCurrentYear("12-06T10:58:48"),
                                              "--count",    "2", "--app-name",  "app"};
    const std::string input = "first\nsecond line\n";
    for (const char *framing : {"octet-counting", "non-transparent"}) {
        SCOPED_TRACE(framing);
        std::vector<std::string> encode = {"encode", "--transport", "tcp", "--framing", framing};
        encode.insert(encode.end(), options.begin(), options.end());
        const CliResult encoded = RunCli(encode, input);
        ASSERT_EQ(encoded.exitStatus, 0) << encoded.err;

        RawTcpServer server;
        std::vector<std::string> send = {
            "send", "--transport", "tcp", "--framing", framing, "--port", std::to_string(server.Port())};
        send.insert(send.end(), options.begin(), options.end());
        RunningCli sender(send, input);
        const int client = server.Accept();
        ASSERT_GE(client, 0);
        const auto frame = [&](const std::string &message) {
            return framing == std::string("octet-counting") ? std::to_string(message.size()) + " " + message
                                                            : message + "\n";
        };
        const std::string first = frame("<47>Dec  6 10:58:48 H app: first");
        const std::string second = frame("<47>Dec  6 10:58:48 H app: second line");
        EXPECT_EQ(encoded.out, first + second);
        // --count 2: each line twice, where encode prints it once.
        EXPECT_EQ(ReadToEnd(client), first + first + second + second);
        ::close(client); // the sender waits for this end of the connection
        const CliResult sent = sender.Finish();
        EXPECT_EQ(sent.exitStatus, 0) << sent.err;
        EXPECT_EQ(sent.out.rfind("sent 4, failed 0, ", 0), 0u) << sent.out;
        EXPECT_EQ(server.Accept(100), -1) << "one connection for the run";
    }
}

TEST(CliStreamSend, AServerThatNeverReadsFailsTheRunInBoundedTime)
{
    // It accepts (the connection completes in its backlog) and reads nothing,
    // with a small buffer, so the sender's writes stop being taken.
    RawTcpServer server(false, 4, 4096);
    const auto start = std::chrono::steady_clock::now();
    const CliResult result = RunCli({"send", "--transport", "tcp", "--port", std::to_string(server.Port()), "--count",
                                     "200000", "--hostname", "H", std::string(900, 'x')},
                                    {}, 30s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(Occurrences(result.err, "tidemark-cli: "), 1u) << result.err;
    EXPECT_NE(result.err.find("send to 127.0.0.1:" + std::to_string(server.Port()) + " timed out after 5000 ms"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find(", failed 1, "), std::string::npos) << result.out;

    // What counts as sent is exactly what the system took: the whole frames
    // that arrive once the server reads (perhaps followed by the start of the
    // frame that failed).
    const int client = server.Accept();
    ASSERT_GE(client, 0);
    const FrameCount frames = CountFrames(ReadToEnd(client));
    EXPECT_EQ(frames.whole, SentCount(result.out)) << result.out;
    EXPECT_GT(frames.whole, 0u);
    ::close(client);
}

TEST(CliStreamSend, AResetConnectionIsOpenedOnceMoreThenTheRunFailsWithTheSystemsMessage)
{
    RawTcpServer server;
    RunningCli sender({"send", "--transport", "tcp", "--port", std::to_string(server.Port()), "--count", "6",
                       "--interval", "400", "--hostname", "H", "tick"});
    const std::string message = "<47>Mmm dd hh:mm:ss H tick"; // the length of each message
    const std::string frame = std::to_string(message.size()) + " " + message;

    // The first message, then a reset: the next one goes over a new connection.
    int client = server.Accept(5000);
    ASSERT_GE(client, 0);
    EXPECT_EQ(RawTcpServer::Read(client, frame.size()).size(), frame.size());
    RawTcpServer::Reset(client);
    client = server.Accept(5000);
    ASSERT_GE(client, 0) << "no second connection";
    EXPECT_EQ(RawTcpServer::Read(client, frame.size()).size(), frame.size());

    // A reset again, and nobody listens any more: the run stops there.
    server.CloseListener();
    RawTcpServer::Reset(client);
    const CliResult result = sender.Finish();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out.rfind("sent 2, failed 1, ", 0), 0u) << result.out;
    EXPECT_EQ(Occurrences(result.err, "tidemark-cli: "), 1u) << result.err;
    EXPECT_NE(result.err.find("Socket Error # 10061\nConnection refused."), std::string::npos) << result.err;
}
