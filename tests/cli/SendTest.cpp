// send: datagrams on loopback, checked byte for byte, and its failures.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/LoopbackReceiver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <regex>

namespace {

// Each test gets its own loopback receiver. Send puts the send subcommand and that receiver's port
// in front of the test's arguments, so tests give only their own options and text.
class CliSend : public ::testing::Test {
protected:
    CliResult Send(std::vector<std::string> arguments, const std::string &input = {})
    {
        arguments.insert(arguments.begin(), {"send", "--port", std::to_string(receiver.Port())});
        return RunCli(arguments, input);
    }

    LoopbackReceiver receiver;
};

std::string LocalHostName()
{
    // The buffer is zero-filled and gethostname is given one byte less than its size, so the name
    // stays terminated even if it is cut short.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

} // namespace

TEST_F(CliSend, SendsTheDatagramTheWindowWouldSend)
{
    const CliResult result = Send({"--facility", "Local Use Seven", "--severity", "Emergency", "hello", "collector"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("sent 1, failed 0, elapsed ", 0), 0u) << result.out;

    const auto datagram = receiver.ReceiveBytes();
    ASSERT_TRUE(datagram);
    // Stamped with the time of sending and this machine's host name.
    const std::regex layout(R"(<184>[A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9] )");
    // 184 is local7 (23) times 8 plus emergency (0). match_continuous anchors the layout at the
    // start, so the month, the blank-padded day and the time must follow the priority directly.
    EXPECT_TRUE(std::regex_search(*datagram, layout, std::regex_constants::match_continuous)) << *datagram;
    // The remaining arguments are joined with a blank to form the text, here "hello collector".
    EXPECT_TRUE(EndsWith(*datagram, " " + LocalHostName() + " hello collector")) << *datagram;
}

TEST_F(CliSend, OwnHostNameAndTimestampAreSentAsGiven)
{
    // Neither facility nor severity is given, so the priority is 47, which is 5 times 8 plus 7.
    // The header drops the .730 fraction and pads day 6 with a blank.
    const CliResult result =
        Send({"--hostname", "H", "--timestamp", InCurrentYear("12-06T10:58:48.730"), "--count", "2", "abc"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(receiver.ReceiveBytes(), "<47>Dec  6 10:58:48 H abc");
}

TEST_F(CliSend, EveryLineOfStandardInputIsOneDatagram)
{
    // The input gives four datagrams. The CR before the LF is dropped, the empty line is sent with
    // empty text, and the last line is sent even without a newline. The priority 46 is 5 times 8
    // plus info (6).
    const CliResult result = Send({"--hostname", "H", "--severity", "info"}, "first\nsecond line\r\n\nlast");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("sent 4, failed 0", 0), 0u) << result.out;
    for (const std::string expected : {" H first", " H second line", " H ", " H last"}) {
        const auto datagram = receiver.ReceiveBytes();
        ASSERT_TRUE(datagram) << expected;
        EXPECT_EQ(datagram->substr(0, 4), "<46>");
        EXPECT_TRUE(EndsWith(*datagram, expected)) << *datagram;
    }
}

TEST_F(CliSend, PortTextIsConvertedAsTheWindowConvertsIt)
{
    char hexPort[16];
    // The port is written in hex behind a '$'. The second pass puts a blank in front of it; both
    // forms must be accepted.
    std::snprintf(hexPort, sizeof hexPort, "$%X", receiver.Port());
    for (const std::string &port : {std::string(hexPort), " " + std::to_string(receiver.Port())}) {
        const CliResult result = RunCli({"send", "--port", port, "--hostname", "H", "x"});
        EXPECT_EQ(result.exitStatus, 0) << port << ": " << result.err;
        const auto datagram = receiver.ReceiveBytes();
        ASSERT_TRUE(datagram) << port;
        EXPECT_TRUE(EndsWith(*datagram, " H x"));
    }
}

TEST_F(CliSend, RepeatedSendsArePacedAndCarryTheTimeOfEachSend)
{
    const auto start = std::chrono::steady_clock::now();
    // Three sends 600 ms apart leave two waits between them, so the run takes at least 1200 ms.
    const CliResult result = Send({"--count", "3", "--interval", "600", "tick"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
    std::vector<std::string> times;
    for (int i = 0; i < 3; ++i) {
        const auto datagram = receiver.ReceiveBytes();
        ASSERT_TRUE(datagram);
        // The 15 characters after '>' are the "Mmm dd hh:mm:ss" header time.
        times.push_back(datagram->substr(datagram->find('>') + 1, 15)); // "Dec 12 14:04:46"
    }
    // 1.2 seconds apart: the first and the last cannot share their second.
    EXPECT_NE(times.front(), times.back());
}

TEST(CliSendFailure, BadPortsAndHostsGiveTheSystemsMessageAndANonZeroStatus)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::vector<std::string> errors;
    };
    // Text that is not an integer exits with 2; this includes a trailing blank, even though a
    // leading blank is accepted. A port out of range or a failed host lookup exits with 1.
    const Case cases[] = {
        {{"--port", "abc"}, 2, {"'abc' is not a valid integer value"}},
        {{"--port", "514 "}, 2, {"'514 ' is not a valid integer value"}},
        {{"--port", ""}, 2, {"'' is not a valid integer value"}},
        {{"--port", "65536"}, 1, {"Range check error"}},
        {{"--port", "-1"}, 1, {"Range check error"}},
        {{"--host", "nonexistent.invalid"}, 1, {"Socket Error # 11001", "Host not found."}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments{"send"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The text "x" is valid, so only the port or the host can be wrong.
        arguments.push_back("x");
        const CliResult result = RunCli(arguments);
        // The last argument of the case labels which case failed.
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments.back();
        for (const std::string &error : c.errors)
            EXPECT_NE(result.err.find(error), std::string::npos) << result.err;
    }
}

TEST(CliSendFailure, WithACountItGoesOnAndCountsTheFailures)
{
    const CliResult result = RunCli({"send", "--host", "nonexistent.invalid", "--count", "3", "x"});
    EXPECT_EQ(result.exitStatus, 1);
    // With three failed sends the run still finishes, prints its summary with failed 3 and exits
    // with 1.
    EXPECT_EQ(result.out.rfind("sent 0, failed 3, elapsed ", 0), 0u) << result.out;
    // The same failure is reported once, not once per send.
    const size_t first = result.err.find("Host not found.");
    ASSERT_NE(first, std::string::npos);
    // A search from just past the first match must find no second copy of the message.
    EXPECT_EQ(result.err.find("Host not found.", first + 1), std::string::npos) << result.err;
}
