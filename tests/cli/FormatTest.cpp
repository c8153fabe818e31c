// --format rfc5424 and the RFC 3164 TAG: the exact bytes encode prints (and
// the frames of --transport tcp), what listen makes of them, and messages
// that RFC 5424 cannot carry.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/LoopbackReceiver.h"
#include "tests/syslog/Rfc5424TestSupport.h"

#include <QJsonArray>

#include <regex>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Unlike the encode test's helper, this one checks for success itself and returns only what was
// printed.
std::string Encode(std::vector<std::string> arguments, const std::string &input = {})
{
    arguments.insert(arguments.begin(), "encode");
    const CliResult result = RunCli(arguments, input);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
}

} // namespace

TEST(CliFormat, TheBytesOfEachFormatAndFraming)
{
    // The child takes TZ from this process; POSIX zone texts need no zone files.
    const ScopedTimeZone zone(kZonePlusOne);
    // The given time stays in the current year so that RFC 3164 keeps it in the header.
    const std::string dec6 = InCurrentYear("12-06T10:58:48");
    const std::vector<std::string> at = {"--hostname", "H", "--timestamp", dec6};
    // Puts the shared host name and timestamp in front of each case's own arguments.
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), at.begin(), at.end());
        return more;
    };
    // "1" is the RFC 5424 version. The timestamp carries six fraction digits and the +01:00 offset
    // of the zone set above.
    const std::string rfc5424Header = "<47>1 " + dec6 + ".000000+01:00 H ";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    // RFC 3164 gets a TAG "app:" or "app[42]:", with the sequence mark after it. RFC 5424 writes
    // "-" for each nil field (APP-NAME, PROCID, MSGID, STRUCTURED-DATA) and keeps the \] escape of
    // --sd as given; --bom puts EF BB BF before the message. Octet counting: the header is 22
    // bytes and "abc" is 3, so the frame is "25 " followed by 25 bytes and no LF. Non-transparent
    // framing ends with LF, and in the hex case "32 35 20" is "25 ", with the LF inside the
    // message kept as 0A.
    const Case cases[] = {
        {with({"--app-name", "app", "abc"}), "<47>Dec  6 10:58:48 H app: abc\n"},
        {with({"--app-name", "app", "--procid", "42", "--seq", "abc"}), "<47>Dec  6 10:58:48 H app[42]: seq=1 abc\n"},
        {with({"--format", "rfc5424", "abc"}), rfc5424Header + "- - - - abc\n"},
        {with({"--format", "rfc5424", "--app-name", "app", "--procid", "42", "--msgid", "ID47", "--sd",
               R"([a@32473 k="v\]w"][b@32473])", "--seq", "abc"}),
         rfc5424Header
             + R"(app 42 ID47 [a@32473 k="v\]w"][b@32473] seq=1 abc)"
               "\n"},
        {with({"--format", "rfc5424", "--bom", "caf\xC3\xA9"}), rfc5424Header
                                                                    + "- - - - \xEF\xBB\xBF"
                                                                      "caf\xC3\xA9\n"},
        // Streams: the frames back to back, nothing added.
        {with({"--transport", "tcp", "abc"}), "25 <47>Dec  6 10:58:48 H abc"},
        {with({"--transport", "tls", "--framing", "non-transparent", "abc"}), "<47>Dec  6 10:58:48 H abc\n"},
        // RFC 3164 keeps its cut to 1024 bytes on a stream too.
        {with({"--transport", "tcp", std::string(2000, 'y')}),
         "1024 <47>Dec  6 10:58:48 H " + std::string(1024 - 22, 'y')},
        {with({"--transport", "tcp", "--hex", "a\nb"}),
         "32 35 20 3C 34 37 3E 44 65 63 20 20 36 20 31 30 3A 35 38 3A 34 38 20 48 20 61 0A 62\n"},
    };
    // Every case must print exactly its bytes.
    for (const Case &c : cases)
        EXPECT_EQ(Encode(c.arguments), c.out);

    // Zero offset: "Z"; a given time of another year goes out as it is.
    const ScopedTimeZone utc(kZoneUtc);
    // At a zero offset the zone is written "Z", ".250" becomes ".250000", and the 2019 date is
    // kept, unlike RFC 3164, which replaces a time of another year.
    EXPECT_EQ(Encode({"--format", "rfc5424", "--hostname", "H", "--timestamp", "2019-07-01T12:30:05.250", "x"}),
              "<47>1 2019-07-01T12:30:05.250000Z H - - - - x\n");
    // Stamped at the time of encoding: microseconds and the offset.
    const std::string stamped = Encode({"--format", "rfc5424", "x"});
    // Without --timestamp, only the shape can be checked: the time of encoding with six fraction
    // digits, "Z", and whatever host name is sent.
    EXPECT_TRUE(
        std::regex_match(stamped, std::regex(R"(<47>1 \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z \S+ - - - - x\n)")))
        << stamped;
}

TEST(CliFormat, ListenReadsRfc5424OverUdpWithItsFields)
{
    // Port 0 lets the system choose a port, which ListeningPort reads back. The listener stops
    // after two messages, or at its 20-second timeout.
    RunningCli listener({"listen", "--port", "0", "--count", "2", "--timeout", "20"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());
    const CliResult sent =
        RunCli({"send",       "--port",  port,         "--format", "rfc5424",
                "--hostname", "web01",   "--app-name", "app",      "--procid",
                "42",         "--msgid", "ID47",       "--sd",     R"([origin ip="192.0.2.1" ip="192.0.2.2"])",
                "--facility", "local4",  "--seq",      "--count",  "2",
                "disk full"});
    // send --count 2 sends the message twice with --seq, so the second JSON line carries seq=2.
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    const CliResult result = listener.Finish();
    const auto lines = JsonLines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    const QJsonObject &json = lines[1];
    EXPECT_EQ(json["format"].toString(), "rfc5424");
    // local4 is 20, and with the default Debug severity (7) the PRI is 167.
    EXPECT_EQ(json["pri"].toInt(), 20 * 8 + 7);
    EXPECT_EQ(json["hostname"].toString(), "web01");
    EXPECT_EQ(json["app_name"].toString(), "app");
    EXPECT_EQ(json["procid"].toString(), "42");
    EXPECT_EQ(json["msgid"].toString(), "ID47");
    EXPECT_EQ(json["msg"].toString(), "seq=2 disk full");
    // A parameter name that repeats within an SD-ELEMENT gives one array holding both values, in
    // order.
    EXPECT_EQ(json["structured_data"].toObject()["origin"].toObject()["ip"].toArray(),
              QJsonArray({"192.0.2.1", "192.0.2.2"}));
    // "process" is a key of RFC 3164 lines only.
    EXPECT_FALSE(json.contains("process"));
}

TEST(CliFormat, AnRfc5424MessageOver64KiBIsRefusedNotCut)
{
    // The message alone is 65536 bytes, so with a header the whole is over the limit the error
    // text states.
    const std::string tooLong(65536, 'y');
    // Given as arguments: refused before anything is sent.
    const CliResult refused = RunCli({"send", "--format", "rfc5424", tooLong});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.err.find("at most 65536 are allowed"), std::string::npos) << refused.err;
    // Message arguments are checked before sending, so the refusal prints no summary.
    EXPECT_TRUE(refused.out.empty());

    // A line of standard input: counted as failed, the others go out whole.
    LoopbackReceiver receiver;
    const std::string longLine(60000, 'z');
    // A line of standard input that is too long fails on its own (exit 1, one error line), and the
    // 60000-byte line after it still goes out whole, not cut to 1024 as RFC 3164 would be.
    const CliResult result =
        RunCli({"send", "--port", std::to_string(receiver.Port()), "--format", "rfc5424", "--hostname", "H"},
               "first\n" + tooLong + "\n" + longLine + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out.rfind("sent 2, failed 1, ", 0), 0u) << result.out;
    EXPECT_EQ(Occurrences(result.err, "tidemark-cli: "), 1u) << result.err;
    const auto first = receiver.ReceiveBytes();
    const auto second = receiver.ReceiveBytes();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(EndsWith(*first, " H - - - - first"));
    EXPECT_TRUE(EndsWith(*second, " H - - - - " + longLine)) << second->size();
}
