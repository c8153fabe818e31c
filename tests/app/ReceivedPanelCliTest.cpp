// The Received panel lists what tidemark-cli send, a separate process, sends
// to it: the panel and listen share the listener and the decoder.
#include "WindowDriver.h"

#include "app/ReceivedPanel.h"
#include "tests/cli/CliProcess.h"

#include <atomic>
#include <thread>

namespace {

class ReceivedPanelCli : public MainWindowTest {
protected:
    // Runs tidemark-cli on a thread of its own while the window's event
    // loop goes on, so the panel reads (and ends the connection) meanwhile.
    CliResult RunCliWithEventLoop(const std::vector<std::string> &arguments)
    {
        CliResult result;
        std::atomic<bool> done = false;
        std::thread run([&] {
            result = RunCli(arguments);
            done = true;
        });
        (void)QTest::qWaitFor([&] { return done.load(); }, 30000);
        run.join();
        return result;
    }

    const ReceivedRow &Row(int position) const { return window->Received()->Messages()->Row(position); }
};

TEST_F(ReceivedPanelCli, ListsWhatSendSentOverUdp)
{
    const int32_t port = Listen("UDP");
    ASSERT_GT(port, 0);
    const CliResult sent = RunCli({"send", "--port", std::to_string(port), "--facility", "local7", "--severity",
                                   "err", "--hostname", "web01", "disk full on /var"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Received()->Messages()->Count() == 1; }, 5000));
    EXPECT_EQ(Row(0).cells[ReceivedRow::kFacility], "Local Use Seven");
    EXPECT_EQ(Row(0).cells[ReceivedRow::kSeverity], "Error");
    EXPECT_EQ(Row(0).cells[ReceivedRow::kHost], "web01");
    EXPECT_EQ(Row(0).cells[ReceivedRow::kText], "disk full on /var");
}

TEST_F(ReceivedPanelCli, ListsWhatSendSentOverTcp)
{
    if (RunCli({"send", "--help"}).out.find("--transport") == std::string::npos)
        GTEST_SKIP() << "this tidemark-cli sends over UDP only";
    const int32_t port = Listen("TCP");
    ASSERT_GT(port, 0);
    const CliResult sent = RunCliWithEventLoop({"send", "--transport", "tcp", "--format", "rfc5424", "--app-name",
                                                "backup", "--port", std::to_string(port), "--hostname", "web02",
                                                "tape full"});
    EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Received()->Messages()->Count() == 1; }, 5000));
    EXPECT_EQ(Row(0).cells[ReceivedRow::kHost], "web02");
    EXPECT_EQ(Row(0).cells[ReceivedRow::kTag], "backup");
    EXPECT_EQ(Row(0).cells[ReceivedRow::kText], "tape full");
}

} // namespace
