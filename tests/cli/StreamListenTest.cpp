// listen --transport tcp and tls: several clients at once, each in its own
// framing and format; a client that sends no frames is dropped and counted;
// --quiet --seq accounts for every message; IPv6 names.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/RawTcpServer.h"
#include "tests/support/TestCertificates.h"

#include "net/IPVersionChoice.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include <unistd.h>

using namespace std::chrono_literals;

TEST(CliStreamListen, SeveralClientsAtOnceEachInItsFramingAndFormat)
{
    const TestCertificates certificates;
    for (const char *transport : {"tcp", "tls"}) {
        // Failures are tagged with the transport, because both transports run the same body.
        SCOPED_TRACE(transport);
        const bool tls = transport == std::string("tls");
        // Port 0 lets the listener pick a free port, and ListeningPort reads that port back.
        // --count 9 matches three senders of 3 messages each, so the listener ends once all nine
        // have arrived, well before the 30 s timeout.
        std::vector<std::string> arguments = {"listen",  "--transport", transport,   "--port", "0",
                                              "--count", "9",           "--timeout", "30"};
        std::vector<std::string> clientOptions;
        if (tls) {
            arguments.insert(arguments.end(), {"--cert-file", certificates.Certificate("server"), "--key-file",
                                               certificates.Key("server")});
            // The senders verify the listener's server certificate against the test CA.
            clientOptions = {"--ca-file", certificates.Certificate("ca")};
        }
        RunningCli listener(arguments);
        const std::string port = ListeningPort(listener);
        // An ASSERT leaves the whole test, so a tcp failure here also skips the tls run.
        ASSERT_FALSE(port.empty());

        // A client whose bytes are no frame is dropped; the others go on.
        const int rogue = ConnectRaw(std::stoi(port));
        // The length prefix announces far more bytes than a frame may hold, so the listener gives
        // up on this connection instead of waiting for the rest.
        WriteRaw(rogue, "99999999 too long for any frame");

        // Three senders at once, paced so that their connections overlap.
        const std::vector<std::vector<std::string>> senders = {
            {"--framing", "octet-counting", "--app-name", "one", "line\nbreak kept"},
            {"--framing", "non-transparent", "--format", "rfc5424", "--app-name", "two", "--sd", "[s@32473 n=\"2\"]",
             "plain"},
            {"--framing", "octet-counting", "--format", "rfc5424", "--app-name", "three", "--bom", "caf\xC3\xA9"},
        };
        std::vector<std::unique_ptr<RunningCli>> running;
        for (const auto &sender : senders) {
            std::vector<std::string> send = {"send", "--transport", transport, "--port", port, "--hostname",
                                             "H",    "--count",     "3",       "--rate", "10"};
            send.insert(send.end(), clientOptions.begin(), clientOptions.end());
            send.insert(send.end(), sender.begin(), sender.end());
            // Every sender is launched before any is waited for, which is what makes their
            // connections overlap.
            running.push_back(std::make_unique<RunningCli>(send));
        }
        for (auto &sender : running) {
            const CliResult sent = sender->Finish();
            EXPECT_EQ(sent.exitStatus, 0) << sent.err;
        }
        // Returns once the ninth message arrives, or when the 30 s timeout ends the listener.
        const CliResult result = listener.Finish();
        ::close(rogue);
        EXPECT_EQ(result.exitStatus, 0);
        // Nine messages received and exactly one dropped connection, the rogue's; no sender's
        // connection may be dropped.
        EXPECT_NE(result.err.find("received 9, connections dropped 1\n"), std::string::npos) << result.err;
        // Only one error line may carry the program's prefix, so the rogue's drop is the single
        // report.
        EXPECT_EQ(Occurrences(result.err, "tidemark-cli: "), 1u) << result.err;

        std::multiset<std::string> seen;
        for (const QJsonObject &json : JsonLines(result.out)) {
            // Sender "one" passes no --format, so its records are the kind that carry the name in
            // "process" rather than "app_name".
            const bool rfc5424 = json["format"].toString() == "rfc5424";
            const QString name = rfc5424 ? json["app_name"].toString() : json["process"].toString();
            // A multiset is needed because each message arrives three times and the clients' order
            // is not fixed.
            seen.insert((name + "|" + json["msg"].toString()).toStdString());
            if (name == "two") {
                // The structured-data value "2" must come back as a one-element array under its
                // SD-ID and parameter name.
                EXPECT_EQ(json["structured_data"].toObject()["s@32473"].toObject()["n"].toArray(), QJsonArray({"2"}));
            }
        }
        // Each sender's message appears three times. The expected text for "one" keeps its
        // embedded newline, and the text for "three" is compared without any BOM bytes.
        const std::multiset<std::string> expected = {"one|one: line\nbreak kept",
                                                     "one|one: line\nbreak kept",
                                                     "one|one: line\nbreak kept",
                                                     "two|plain",
                                                     "two|plain",
                                                     "two|plain",
                                                     "three|caf\xC3\xA9",
                                                     "three|caf\xC3\xA9",
                                                     "three|caf\xC3\xA9"};
        EXPECT_EQ(seen, expected);
    }
}

TEST(CliStreamListen, QuietWithSeqAccountsForEveryMessage)
{
    // A small receive buffer only slows the sender down: a stream loses nothing.
    RunningCli listener({"listen", "--transport", "tcp", "--port", "0", "--quiet", "--seq", "--count", "20000",
                         "--timeout", "60", "--rcvbuf", "8192"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());
    const CliResult sent =
        RunCli({"send", "--transport", "tcp", "--port", port, "--seq", "--count", "20000", "load"}, {}, 60s);
    EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    const CliResult result = listener.Finish(60s);
    // --quiet prints no records, so only the summaries on standard error account for the messages.
    EXPECT_TRUE(result.out.empty());
    // Both summaries must appear together and in this order: the stream count first, then the
    // --seq check of missing, duplicated and out-of-order numbers, all zero.
    EXPECT_NE(result.err.find("received 20000, connections dropped 0\n"
                              "received 20000, missing 0, duplicated 0, out of order 0\n"),
              std::string::npos)
        << result.err;
}

TEST(CliStreamListen, OverIPv6Loopback)
{
    // Without an IPv6 loopback there is nothing to bind ::1 to, so the test is skipped rather than
    // failed.
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback here";
    RunningCli listener(
        {"listen", "--transport", "tcp", "--bind", "::1", "--port", "0", "--count", "1", "--timeout", "20"});
    const std::string port = ListeningPort(listener);
    ASSERT_FALSE(port.empty());
    const CliResult sent = RunCli({"send", "--transport", "tcp", "--host", "::1", "--port", port, "v6"});
    EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    const auto lines = JsonLines(listener.Finish().out);
    ASSERT_EQ(lines.size(), 1u);
    // The sender field must end in ":1", as the ::1 address does.
    EXPECT_TRUE(lines[0]["sender"].toString().endsWith(":1")) << lines[0]["sender"].toString().toStdString();
    EXPECT_EQ(lines[0]["msg"].toString(), "v6");
}

TEST(CliStreamListen, ANameWithOnlyIPv6AddressesIsReachedOverIPv6)
{
    // Debian's usual hosts file gives ip6-localhost the address ::1 alone
    // (and localhost both ::1 and 127.0.0.1); not every container's does.
    const NameFamilies v6Only = LookupNameFamilies("ip6-localhost");
    const NameFamilies both = LookupNameFamilies("localhost");
    // The test runs only when ip6-localhost resolves to IPv6 alone and localhost has an IPv6
    // address.
    if (!HasIPv6Loopback() || !v6Only.ipv6 || v6Only.ipv4 || !both.ipv6)
        GTEST_SKIP() << "the hosts file here has no IPv6-only ip6-localhost and IPv6 localhost";
    for (const char *transport : {"udp", "tcp"}) {
        SCOPED_TRACE(transport);
        RunningCli listener(
            {"listen", "--transport", transport, "--bind", "::1", "--port", "0", "--count", "2", "--timeout", "20"});
        const std::string port = ListeningPort(listener);
        ASSERT_FALSE(port.empty());
        // The name by itself goes over IPv6; a name with both families over
        // IPv6 only when asked to.
        const CliResult byName =
            RunCli({"send", "--transport", transport, "--host", "ip6-localhost", "--port", port, "by name"});
        EXPECT_EQ(byName.exitStatus, 0) << byName.err;
        const CliResult forced = RunCli(
            {"send", "--transport", transport, "--host", "localhost", "--ip-version", "6", "--port", port, "forced"});
        EXPECT_EQ(forced.exitStatus, 0) << forced.err;
        const CliResult result = listener.Finish();
        const auto lines = JsonLines(result.out);
        ASSERT_EQ(lines.size(), 2u) << result.err;
        // The first record came from the name with only IPv6 addresses, so its sender must be the
        // ::1 loopback.
        EXPECT_TRUE(lines[0]["sender"].toString().endsWith(":1"));
        EXPECT_EQ(lines[1]["msg"].toString(), "forced");
    }
    // Forced to IPv4, the IPv6-only name is not found.
    const CliResult refused = RunCli({"send", "--host", "ip6-localhost", "--ip-version", "4", "x"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.err.find("Host not found."), std::string::npos) << refused.err;
}
