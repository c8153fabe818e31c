// listen: receives what send sends, and always stops within its bounds.

#include "tests/cli/CliProcess.h"
#include "tests/support/LoopbackSocket.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {


} // namespace

TEST(CliListen, ReceivesWhatSendSendsAndStopsAtTheCount)
{
    // The listener stops after two messages; the 20-second timeout only bounds the test should
    // they not arrive.
    RunningCli listener({"listen", "--bind", "127.0.0.1", "--port", "0", "--count", "2", "--timeout", "20"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());

    // The second line starts with the TAG "app[42]:", which listen decodes into its process and
    // pid keys.
    const CliResult sent = RunCli({"send", "--port", port, "--hostname", "H", "--facility", "local7"},
                                  "first\napp[42]: second\n");
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;

    const CliResult result = listener.Finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The summary goes to standard error, and the JSON lines to standard output.
    EXPECT_NE(result.err.find("received 2, dropped by the system 0\n"), std::string::npos) << result.err;
    // Each received message is one JSON object on its own line, so the output is split at the
    // first LF.
    const size_t firstEnd = result.out.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    const QJsonObject first = QJsonDocument::fromJson(QByteArray::fromStdString(result.out.substr(0, firstEnd))).object();
    const QJsonObject second = QJsonDocument::fromJson(QByteArray::fromStdString(result.out.substr(firstEnd + 1))).object();
    EXPECT_EQ(first["sender"].toString(), "127.0.0.1");
    // local7 (23) with the default Debug severity (7) gives 23*8 + 7 = 191.
    EXPECT_EQ(first["pri"].toInt(), 191);
    EXPECT_EQ(first["hostname"].toString(), "H");
    EXPECT_EQ(first["msg"].toString(), "first");
    EXPECT_EQ(second["process"].toString(), "app");
    EXPECT_EQ(second["pid"].toInt(), 42);
}

TEST(CliListen, ReceivesOverIPv6Loopback)
{
    RunningCli listener({"listen", "--bind", "::1", "--port", "0", "--count", "1", "--timeout", "20"});
    const std::string port = ListeningPort(listener);
    // An empty port means the listener could not bind "::1", so the test is skipped, not failed.
    if (port.empty())
        GTEST_SKIP() << "no IPv6 loopback here: " << listener.Finish(5s).err;

    const CliResult sent = RunCli({"send", "--host", "::1", "--port", port, "--hostname", "H", "v6"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    const CliResult result = listener.Finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    EXPECT_EQ(json["msg"].toString(), "v6");
    // Only the end of the sender's text is checked, since that is all the test relies on.
    EXPECT_TRUE(json["sender"].toString().endsWith(":1")) << result.out;
}

// Nothing is sent, so only the one-second timeout can end the run; it must finish with a zero
// summary and no output.
TEST(CliListen, StopsAtTheTimeoutWhenNothingArrives)
{
    const auto start = std::chrono::steady_clock::now();
    const CliResult result = RunCli({"listen", "--port", "0", "--timeout", "1"}, {}, 15s);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("received 0, dropped by the system 0\n"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
    // The run must end well before the 15-second bound handed to RunCli.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// Ctrl-C ends the listener long before its 30-second timeout, and it still exits with 0 and prints
// its summary.
TEST(CliListen, StopsAtCtrlCWithItsSummary)
{
    RunningCli listener({"listen", "--port", "0", "--timeout", "30"});
    ASSERT_FALSE(ListeningPort(listener).empty());
    const auto start = std::chrono::steady_clock::now();
    listener.Interrupt();
    const CliResult result = listener.Finish(10s);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("received 0, dropped by the system 0\n"), std::string::npos) << result.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(CliListen, APortInUseIsAFailure)
{
    CliResult result;
    {
        // The socket holds the port for the whole run of listen and is closed only when this block
        // ends.
        const LoopbackSocket taken;
        result = RunCli({"listen", "--port", std::to_string(taken.Port()), "--timeout", "1"});
    }
    // A failure to bind is a run failure (exit 1), not a usage error (exit 2), and the error
    // carries the tool's prefix.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("tidemark-cli: "), std::string::npos) << result.err;
}
