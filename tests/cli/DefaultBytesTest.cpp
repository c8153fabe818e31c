// Command lines without the format and transport options put the same bytes
// on the wire as they always did: the window's RFC 3164 datagrams, over UDP.
// The expected bytes were taken from tidemark-cli before those options came.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/LoopbackReceiver.h"

#include <gtest/gtest.h>

namespace {

// One command line to run: the arguments after the subcommand, the bytes given on standard input,
// and every datagram it must produce.
struct Case {
    std::vector<std::string> arguments;
    std::string input;                  // standard input, when there are no message arguments
    std::vector<std::string> datagrams; // in order
};

// Both tests share this table, so encode and send are held to the same bytes. Worked PRIs: local7
// (23) and err (3) give 23*8+3 = 187, and user (1) with notice (5) gives 13. The header "<47>Jul
// 4 12:00:00 H " is 22 bytes, so 1002 of the 2000 'y's fill the 1024-byte cut.
std::vector<Case> Cases()
{
    // The milliseconds of ".250" never reach the header, and the CR before the second LF of
    // standard input is dropped.
    return {
        {{"--hostname", "H", "--timestamp", InCurrentYear("12-06T10:58:48"), "abc"}, {}, {"<47>Dec  6 10:58:48 H abc"}},
        {{"--facility", "local7", "--severity", "err", "--hostname", "web01", "--timestamp",
          InCurrentYear("01-05T09:05:03.250"), "disk", "full", "on", "/var"},
         {},
         {"<187>Jan  5 09:05:03 web01 disk full on /var"}},
        {{"--facility", "0", "--severity", "0", "--hostname", "H", "--timestamp", InCurrentYear("03-15T23:59:59")},
         "one\ntwo\r\n",
         {"<0>Mar 15 23:59:59 H one", "<0>Mar 15 23:59:59 H two"}},
        {{"--seq", "--facility", "user", "--severity", "notice", "--hostname", "H", "--timestamp",
          InCurrentYear("07-04T12:00:00"), "load test"},
         {},
         {"<13>Jul  4 12:00:00 H seq=1 load test"}},
        {{"--hostname", "H", "--timestamp", InCurrentYear("07-04T12:00:00"), std::string(2000, 'y')},
         {},
         {"<47>Jul  4 12:00:00 H " + std::string(1002, 'y')}},
    };
}

} // namespace

// encode prints each datagram followed by one LF, so the expected output is the datagrams joined
// that way.
TEST(CliDefaults, EncodePrintsTheBytesItAlwaysPrinted)
{
    for (const Case &c : Cases()) {
        std::vector<std::string> arguments{"encode"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string expected;
        for (const std::string &datagram : c.datagrams)
            expected += datagram + "\n";
        // Message arguments, if any, come after the options; otherwise each line of c.input
        // becomes one datagram.
        const CliResult result = RunCli(arguments, c.input);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, expected);
    }
}

// One receiver serves every case, so each case's datagrams must be read before the next case
// sends.
TEST(CliDefaults, SendPutsTheSameDatagramsOnTheWire)
{
    LoopbackReceiver receiver;
    for (const Case &c : Cases()) {
        // --port precedes the case's own arguments so that a message argument never follows it.
        std::vector<std::string> arguments{"send", "--port", std::to_string(receiver.Port())};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult result = RunCli(arguments, c.input);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // Datagrams are compared one at a time, in the order they were sent.
        for (const std::string &expected : c.datagrams)
            EXPECT_EQ(receiver.ReceiveBytes(), expected);
    }
    // Once every case has run, nothing more may arrive; an extra datagram would mean some case
    // sent more than its table lists.
    EXPECT_FALSE(receiver.ReceiveBytes(200)) << "a datagram too many";
}
