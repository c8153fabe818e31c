// tidemark-cli sending to a real collector (rsyslogd or syslog-ng, whichever
// this machine has; see tests/syslog/SyslogCollector.h), checked by what the
// collector parsed: RFC 3164 over TCP in both framings, RFC 5424 with every
// field, TLS with certificates made for the test (verified, and refused with
// the wrong CA), RFC 5424 over UDP, and UDP to ::1.

#include "SyslogCollector.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/LoopbackAddress.h"
#include "tests/support/TestCertificates.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Entry = SyslogCollector::Entry;
using Framing = CollectorInput::Framing;
using Transport = CollectorInput::Transport;

// Every Send passes this as --hostname, so each entry's hostname is checked against it.
constexpr const char *kHost = "tidemark-ci";
// The first element holds an escaped "]" and escaped quotes inside a value, and a second element
// follows; the collector must report the whole string back unchanged.
const std::string kStructuredData = R"([backup@32473 files="1204" note="a\]b \"c\""][origin ip="192.0.2.1"])";

// Each test owns one collector in collector_, whose inputs are numbered in the order given to
// Start; Send and WaitForEntries go through it, so Start must come first.
class CliCollector : public ::testing::Test {
protected:
    // Starts a collector with these inputs and waits until each takes messages.
    void Start(std::vector<CollectorInput> inputs)
    {
        collector_ = std::make_unique<SyslogCollector>(std::move(inputs));
        // The daemon's output is printed on failure, as it is the only record of why the collector
        // did not start or listen.
        ASSERT_TRUE(collector_->Running()) << collector_->DaemonOutput().toStdString();
        // Records in the test results which collector program ran.
        RecordProperty("collector", collector_->Program().description.toStdString());
        ASSERT_TRUE(collector_->WaitUntilListening()) << collector_->DaemonOutput().toStdString();
    }

    // tidemark-cli send to input number `input`, with the test's host name.
    CliResult Send(size_t input, std::vector<std::string> options, const std::string &stdinText = {})
    {
        // The port is the one the collector bound for this input, so several inputs can run side
        // by side.
        std::vector<std::string> arguments = {"send", "--port", std::to_string(collector_->Port(input)), "--hostname",
                                              kHost};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunCli(arguments, stdinText);
    }

    // The entries once there are count of them, or after 10 seconds.
    std::vector<Entry> WaitForEntries(size_t count) const { return collector_->WaitForEntries(count, 10000); }

    std::string Output() const { return collector_->DaemonOutput().toStdString(); }

    std::unique_ptr<SyslogCollector> collector_;
};

// Octet counting unless a framing is given.
CollectorInput Input(Transport transport, Framing framing = Framing::OctetCounting)
{
    CollectorInput input;
    input.transport = transport;
    input.framing = framing;
    return input;
}

} // namespace

TEST_F(CliCollector, TcpCarriesRfc3164InBothFramings)
{
    // Input 0 uses octet counting and input 1 non-transparent framing; both are TCP.
    Start({Input(Transport::Tcp, Framing::OctetCounting), Input(Transport::Tcp, Framing::NonTransparent)});

    // Octet counting: an LF inside a message stays in it; a run of lines
    // goes over one connection, in order.
    CliResult sent = Send(0, {"--transport", "tcp", "--facility", "local3", "--severity", "err", "--app-name", "app",
                              "--procid", "42", "first line\nsecond line"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    std::string lines;
    for (int i = 1; i <= 50; ++i)
        lines += "line " + std::to_string(i) + "\n";
    // Each stdin line becomes its own message, and --seq puts "seq=N " before the text, N counting
    // from 1 in this run.
    sent = Send(0, {"--transport", "tcp", "--app-name", "app", "--seq"}, lines);
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    // 51 = the two-line message as one entry plus the 50 stdin lines.
    auto entries = WaitForEntries(51);
    ASSERT_EQ(entries.size(), 51u) << Output();
    // local3 is facility 19 and err severity 3, so PRI = 19*8+3 = 155.
    EXPECT_EQ(entries[0].pri, 19 * 8 + 3);
    EXPECT_EQ(entries[0].hostname, kHost);
    EXPECT_EQ(entries[0].appName, "app");
    EXPECT_EQ(entries[0].procId, "42");
    EXPECT_EQ(entries[0].text, "app[42]: first line\nsecond line");
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(entries[static_cast<size_t>(i)].text, "app: seq=" + std::to_string(i) + " line " + std::to_string(i));

    // Non-transparent framing: each message ends at an LF, so an LF inside
    // the text starts another message at the collector.
    sent = Send(1, {"--transport", "tcp", "--framing", "non-transparent", "--facility", "local3", "--severity", "err",
                    "--app-name", "app", "--procid", "42", "first line\nsecond line"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    // The split message adds two entries: 51 + 2 = 53.
    entries = WaitForEntries(53);
    ASSERT_EQ(entries.size(), 53u) << Output();
    EXPECT_EQ(entries[51].pri, 19 * 8 + 3);
    EXPECT_EQ(entries[51].hostname, kHost);
    EXPECT_EQ(entries[51].text, "app[42]: first line");
    // What the collector makes of a message without PRI and header varies.
    const std::string rest = entries[52].hostname + " " + entries[52].text;
    EXPECT_NE(rest.find("second"), std::string::npos) << rest;
}

TEST_F(CliCollector, TcpCarriesRfc5424WithEveryFieldInBothFramings)
{
    Start({Input(Transport::Tcp, Framing::OctetCounting), Input(Transport::Tcp, Framing::NonTransparent)});
    // Input 0 gets --framing octet-counting and input 1 non-transparent, matching how each was
    // started.
    for (size_t input = 0; input < 2; ++input) {
        const CliResult sent =
            Send(input, {"--transport", "tcp", "--framing", input == 0 ? "octet-counting" : "non-transparent",
                         "--format", "rfc5424", "--facility", "local4", "--severity", "notice", "--app-name", "backup",
                         "--procid", "4242", "--msgid", "END", "--sd", kStructuredData, "backup done"});
        ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    }
    const auto entries = WaitForEntries(2);
    ASSERT_EQ(entries.size(), 2u) << Output();
    for (const Entry &entry : entries) {
        // local4 is facility 20 and notice severity 5: 20*8+5 = 165.
        EXPECT_EQ(entry.pri, 20 * 8 + 5);
        EXPECT_EQ(entry.hostname, kHost);
        EXPECT_EQ(entry.appName, "backup");
        EXPECT_EQ(entry.procId, "4242");
        EXPECT_EQ(entry.msgId, "END");
        // The structured data must arrive byte for byte, escapes included.
        EXPECT_EQ(entry.structuredData, kStructuredData);
        EXPECT_EQ(entry.msg, "backup done");
    }
}

TEST_F(CliCollector, TlsDeliversToAVerifiedCollectorAndNothingWithTheWrongCa)
{
    const TestCertificates certificates;
    CollectorInput tls = Input(Transport::Tls, Framing::OctetCounting);
    // The collector presents the test's server certificate and key and holds the test CA.
    tls.certFile = certificates.Certificate("server");
    tls.keyFile = certificates.Key("server");
    tls.caFile = certificates.Certificate("ca");
    // A copy of the TLS input with only the framing changed, served as input 1.
    CollectorInput lineTls = tls;
    lineTls.framing = Framing::NonTransparent;
    Start({tls, lineTls});

    // The wrong CA first: refused before anything is written.
    const CliResult refused = Send(0, {"--transport", "tls", "--ca-file", certificates.Certificate("wrong-ca"),
                                       "--count", "3", "must not arrive"});
    // Exit status 1 with nothing sent.
    EXPECT_EQ(refused.exitStatus, 1);
    // rfind at position 0 is a prefix test: the output must start with "sent 0, failed 1, ", so
    // although --count asks for 3, one failure is reported.
    EXPECT_EQ(refused.out.rfind("sent 0, failed 1, ", 0), 0u) << refused.out;
    // Exactly one "tidemark-cli: " error line, and it names the failed verification.
    EXPECT_EQ(Occurrences(refused.err, "tidemark-cli: "), 1u) << refused.err;
    EXPECT_NE(refused.err.find("certificate verify failed"), std::string::npos) << refused.err;

    const std::string ca = certificates.Certificate("ca");
    CliResult sent = Send(0, {"--transport", "tls", "--ca-file", ca, "--format", "rfc5424", "--app-name", "secure",
                              "--sd", kStructuredData, "over tls"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    // Here the collector is reached by host name instead of the default address.
    sent = Send(1, {"--transport", "tls", "--framing", "non-transparent", "--ca-file", ca, "--host", "localhost",
                    "--app-name", "secure", "by name, lines"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    auto entries = WaitForEntries(2);
    // WaitForEntries returns once two are there; the pause gives any message from the refused run
    // time to land, then Entries takes a fresh snapshot that must still hold two.
    QThread::msleep(200); // room for anything that should not be there
    entries = collector_->Entries();
    ASSERT_EQ(entries.size(), 2u) << Output();
    EXPECT_EQ(entries[0].appName, "secure");
    EXPECT_EQ(entries[0].structuredData, kStructuredData);
    EXPECT_EQ(entries[0].msg, "over tls");
    // No --procid was given, so the RFC 3164 tag is "secure: " without brackets.
    EXPECT_EQ(entries[1].text, "secure: by name, lines");
}

TEST_F(CliCollector, UdpCarriesRfc5424)
{
    Start({Input(Transport::Udp)});
    const CliResult sent =
        Send(0, {"--format", "rfc5424", "--facility", "user", "--severity", "warning", "--app-name", "app", "--procid",
                 "7", "--msgid", "M1", "--sd", kStructuredData, "--bom", "caf\xC3\xA9 over udp"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    const auto entries = WaitForEntries(1);
    ASSERT_EQ(entries.size(), 1u) << Output();
    // user is facility 1 and warning severity 4: 1*8+4 = 12.
    EXPECT_EQ(entries[0].pri, 8 + 4);
    EXPECT_EQ(entries[0].hostname, kHost);
    EXPECT_EQ(entries[0].appName, "app");
    EXPECT_EQ(entries[0].procId, "7");
    EXPECT_EQ(entries[0].msgId, "M1");
    EXPECT_EQ(entries[0].structuredData, kStructuredData);
    EXPECT_EQ(entries[0].msg, "caf\xC3\xA9 over udp");
}

TEST_F(CliCollector, UdpToIPv6Loopback)
{
    // Skips where ::1 is unavailable on this machine.
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback here";
    CollectorInput v6 = Input(Transport::Udp);
    // The collector listens on ::1, and --host sends there.
    v6.address = "::1";
    Start({v6});
    const CliResult sent = Send(0, {"--host", "::1", "--facility", "local0", "--app-name", "v6", "over ipv6"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    const auto entries = WaitForEntries(1);
    ASSERT_EQ(entries.size(), 1u) << Output();
    // local0 is facility 16; with no --severity given the expected severity is 7, so 16*8+7 = 135.
    EXPECT_EQ(entries[0].pri, 16 * 8 + 7);
    EXPECT_EQ(entries[0].hostname, kHost);
    EXPECT_EQ(entries[0].text, "v6: over ipv6");
}
