// encode: the exact datagram, without the network.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The arguments are taken by value so "encode" can be put in front without touching the caller's
// list; the whole result is returned, because some tests expect a failure.
CliResult Encode(std::vector<std::string> arguments, const std::string &input = {})
{
    arguments.insert(arguments.begin(), "encode");
    return RunCli(arguments, input);
}

} // namespace

// In the hex output, "3C 34 37 3E" is "<47>", Syslogd (5) times 8 plus Debug (7). "20 20 36" is a
// day padded with a space before the 6, and the ".730" milliseconds are dropped.
TEST(CliEncode, WorkedExampleAtAFixedTime)
{
    const std::string at = InCurrentYear("12-06T10:58:48.730");
    const CliResult hex = Encode({"--hex", "--hostname", "H", "--timestamp", at, "--facility", "Syslogd",
                                  "--severity", "Debug", "abc"});
    EXPECT_EQ(hex.exitStatus, 0) << hex.err;
    EXPECT_EQ(hex.out, "3C 34 37 3E 44 65 63 20 20 36 20 31 30 3A 35 38 3A 34 38 20 48 20 61 62 63\n");

    // The defaults are the window's initial facility and severity: Syslogd, Debug.
    const CliResult text = Encode({"--hostname", "H", "--timestamp", InCurrentYear("12-16T10:58:48"), "abc"});
    // A two-digit day (16) takes no padding space, unlike " 6" above.
    EXPECT_EQ(text.out, "<47>Dec 16 10:58:48 H abc\n");
}

// A facility or severity may be given as the window's name, a number, or a keyword, and case is
// ignored ("KERN", "PANIC"). Worked: authpriv 10*8 + warning 4 = 84, and audit 13*8 + crit 2 =
// 106. The table gives the keyword "clock" 15*8 + info 6 = 126, but "Clock Daemon One" 9*8 + 6 =
// 78.
TEST(CliEncode, FacilityAndSeverityNamesCodesAndKeywords)
{
    struct Case {
        std::string facility, severity, pri;
    };
    const Case cases[] = {
        {"Local Use Seven", "Emergency", "<184>"}, {"local7", "debug", "<191>"},
        {"Kernel", "Emergency", "<0>"},           {"kern", "emerg", "<0>"},
        {"KERN", "PANIC", "<0>"},                 {"23", "7", "<191>"},
        {"0", "0", "<0>"},                        {"authpriv", "warning", "<84>"},
        {"User Level", "Notice", "<13>"},         {"audit", "crit", "<106>"},
        {"console", "err", "<115>"},              {"clock", "info", "<126>"},
        {"Clock Daemon One", "Informational", "<78>"},
    };
    for (const Case &c : cases) {
        // No host name or time is given, so only the PRI at the start of the output can be
        // checked.
        const CliResult result = Encode({"--facility", c.facility, "--severity", c.severity, "x"});
        EXPECT_EQ(result.exitStatus, 0) << c.facility << " / " << c.severity << ": " << result.err;
        EXPECT_EQ(result.out.substr(0, c.pri.size()), c.pri) << c.facility << " / " << c.severity;
    }
}

// A time from a year other than the current one is not kept. The test checks only that the given
// time is absent and that the host name and message still follow.
TEST(CliEncode, TimestampOfAnotherYearIsReplacedByTheTimeOfEncoding)
{
    const CliResult result = Encode({"--hostname", "H", "--timestamp", "2001-01-02T03:04:05", "x"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out.find("Jan  2 03:04:05"), std::string::npos) << result.out;
    EXPECT_TRUE(EndsWith(result.out, " H x\n")) << result.out;
}

// Each refusal is a usage error (exit 2) whose text names the option. The cases are: not a date at
// all, a date alone, no seconds, a day that does not exist, hour 24, four fraction digits, and a
// zone suffix.
TEST(CliEncode, RefusesTimestampsThatAreNotLocalTimes)
{
    for (const std::string bad : {"yesterday", "2026-12-06", "2026-12-06 10:58", "2026-02-30T10:00:00",
                                  "2026-12-06T24:00:00", "2026-12-06T10:58:48.1234", "2026-12-06T10:58:48Z"}) {
        const CliResult result = Encode({"--timestamp", bad, "x"});
        EXPECT_EQ(result.exitStatus, 2) << bad;
        EXPECT_NE(result.err.find("--timestamp"), std::string::npos) << bad;
    }
}

// The error carries the host name check's own text, and nothing is encoded.
TEST(CliEncode, HostNameWithASpaceIsRefusedWithTheMessagesOwnText)
{
    const CliResult result = Encode({"--hostname", "my host", "x"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("Invalid host name. A SYSLOG host name cannot contain any space (\"my host\")+"),
              std::string::npos)
        << result.err;
}

// Standard input holds four lines: "one" with its CR dropped, an empty line, "two words", and 2000
// 'z's.
TEST(CliEncode, EveryLineOfStandardInputIsOneDatagramCutTo1024Bytes)
{
    const std::string longLine(2000, 'z');
    const CliResult result = Encode({"--hostname", "H"}, "one\r\n\ntwo words\n" + longLine + "\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> lines;
    // The output is split at each LF, one printed datagram per line.
    for (size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(result.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(EndsWith(lines[0], " H one")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], " H ")) << "an empty line is an empty message: " << lines[1];
    EXPECT_TRUE(EndsWith(lines[2], " H two words")) << lines[2];
    // The cut counts the whole datagram, header included, not just the message.
    EXPECT_EQ(lines[3].size(), 1024u);
}

TEST(CliEncode, ArgumentBytesReachTheDatagramUnchanged)
{
    // "--" ends the options, so words starting with dashes become message text, joined by single
    // spaces.
    const CliResult dashes = Encode({"--hostname", "H", "--", "-5 degrees", "--not-an-option"});
    EXPECT_TRUE(EndsWith(dashes.out, " H -5 degrees --not-an-option\n")) << dashes.out << dashes.err;

    // These bytes are not all valid UTF-8, and the hex output shows them in the datagram exactly
    // as given, after "48 20" ("H ").
    const std::string bytes = "caf\xC3\xA9 \xFF\x01";
    const CliResult result = Encode({"--hex", "--hostname", "H", bytes});
    EXPECT_TRUE(EndsWith(result.out, " 48 20 63 61 66 C3 A9 20 FF 01\n")) << result.out;
}
