// send --transport tls against tidemark-cli listen --transport tls, with
// certificates made for the test: what passes the check, what fails it (one
// clear error, exit status 1, nothing delivered), and client certificates.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// listen --transport tls with the named certificate; with clientCa, client
// certificates are required.
class TlsListener {
public:
    // Builds the arguments first, then waits for the listener to report its port. An empty port_
    // means it never reported one, which every test checks before use.
    explicit TlsListener(const std::string &certificate, const std::string &clientCa = {})
        : process_(Arguments(certificate, clientCa))
    {
        port_ = ListeningPort(process_);
    }

    const std::string &Port() const { return port_; }

    // Stops it; its output.
    CliResult Stop()
    {
        // The listener has no --count, so it only ends on this interrupt or on its 30 s timeout.
        // The 10 s limit bounds the wait for its summary.
        process_.Interrupt();
        return process_.Finish(10s);
    }

private:
    static std::vector<std::string> Arguments(const std::string &certificate, const std::string &clientCa)
    {
        std::vector<std::string> arguments = {"listen",
                                              "--transport",
                                              "tls",
                                              "--port",
                                              "0",
                                              "--timeout",
                                              "30",
                                              "--cert-file",
                                              TestCertificates::Shared().Certificate(certificate),
                                              "--key-file",
                                              TestCertificates::Shared().Key(certificate)};
        // An empty clientCa leaves out --ca-file, and with it the demand for client certificates.
        if (!clientCa.empty())
            arguments.insert(arguments.end(), {"--ca-file", TestCertificates::Shared().Certificate(clientCa)});
        return arguments;
    }

    RunningCli process_;
    std::string port_;
};

// Caller options go between the fixed arguments and the message, so the message "over tls" always
// stays last.
CliResult SendTls(const std::string &port, std::vector<std::string> options)
{
    std::vector<std::string> arguments = {"send", "--transport", "tls", "--port", port, "--hostname", "H"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("over tls");
    return RunCli(arguments);
}

} // namespace

TEST(CliTls, WhatPassesTheCheckIsDelivered)
{
    struct Case {
        std::string certificate;
        std::vector<std::string> options;
    };
    const std::string ca = TestCertificates::Shared().Certificate("ca");
    // Each case pairs a server certificate with client options that make it pass. Expired and
    // self-signed certificates pass only with --insecure, and the wrong-name certificate passes
    // when --server-name names it.
    const Case cases[] = {
        {"server", {"--ca-file", ca}},                        // IP entry for 127.0.0.1
        {"server", {"--ca-file", ca, "--host", "localhost"}}, // DNS entry for the host text
        {"wrong-name", {"--ca-file", ca, "--server-name", "wrong-name.invalid"}},
        {"self-signed", {"--insecure"}},
        {"expired", {"--insecure", "--count", "3"}},
    };
    for (const Case &c : cases) {
        // The last option tells cases with the same certificate apart in the trace.
        SCOPED_TRACE(c.certificate + " " + c.options.back());
        TlsListener listener(c.certificate);
        ASSERT_FALSE(listener.Port().empty());
        const CliResult sent = SendTls(listener.Port(), c.options);
        EXPECT_EQ(sent.exitStatus, 0) << sent.err;
        // Only the expired case ends its options with "3", so it expects three messages; for
        // example {"--insecure", "--count", "3"} gives "3" and every other case gives "1".
        const std::string count = c.options.back() == "3" ? "3" : "1";
        EXPECT_EQ(sent.out.rfind("sent " + count + ", failed 0, ", 0), 0u) << sent.out;
        const CliResult received = listener.Stop();
        // The listener must have printed exactly as many records as the sender counted as sent.
        EXPECT_EQ(JsonLines(received.out).size(), std::stoul(count)) << received.err;
        EXPECT_NE(received.err.find("received " + count + ", connections dropped 0\n"), std::string::npos)
            << received.err;
    }
}

TEST(CliTls, ACertificateThatFailsTheCheckGivesOneErrorAndDeliversNothing)
{
    struct Case {
        std::string certificate;
        std::string ca;
        std::string reason;
    };
    // Each reason is the verification message the sender must quote after "failed: " in its
    // handshake error.
    const Case cases[] = {
        {"expired", "ca", "certificate verify failed (certificate has expired)"},
        {"self-signed", "ca", "certificate verify failed (self-signed certificate)"},
        {"wrong-name", "ca", "certificate verify failed (IP address mismatch)"},
        {"server", "wrong-ca", "certificate verify failed (unable to get local issuer certificate)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.certificate + " with " + c.ca);
        TlsListener listener(c.certificate);
        ASSERT_FALSE(listener.Port().empty());
        const CliResult sent =
            SendTls(listener.Port(), {"--ca-file", TestCertificates::Shared().Certificate(c.ca), "--count", "3"});
        EXPECT_EQ(sent.exitStatus, 1);
        // Even with --count 3 the run stops at the failed handshake, counting one failure and
        // nothing sent.
        EXPECT_EQ(sent.out.rfind("sent 0, failed 1, ", 0), 0u) << sent.out;
        EXPECT_EQ(Occurrences(sent.err, "tidemark-cli: "), 1u) << sent.err;
        EXPECT_NE(sent.err.find("TLS handshake with 127.0.0.1:" + listener.Port() + " failed: " + c.reason),
                  std::string::npos)
            << sent.err;
        const CliResult received = listener.Stop();
        EXPECT_TRUE(received.out.empty()) << received.out;
        // The listener must have printed no records and counted nothing received.
        EXPECT_NE(received.err.find("received 0, "), std::string::npos) << received.err;
    }
}

TEST(CliTls, AListenerWithACaFileTakesOnlyClientsItsCaSigned)
{
    const std::string ca = TestCertificates::Shared().Certificate("ca");
    struct Case {
        std::vector<std::string> client;
        bool delivered;
    };
    // Only the certificate the listener's CA signed is delivered. Having no certificate, or a
    // "rogue-client" one, is refused.
    const Case cases[] = {
        {{"--cert-file", TestCertificates::Shared().Certificate("client"), "--key-file",
          TestCertificates::Shared().Key("client")},
         true},
        {{}, false},
        {{"--cert-file", TestCertificates::Shared().Certificate("rogue-client"), "--key-file",
          TestCertificates::Shared().Key("rogue-client")},
         false},
    };
    for (const Case &c : cases) {
        // c.client[1] is the certificate path, which names the case in the trace.
        SCOPED_TRACE(c.client.empty() ? "no client certificate" : c.client[1]);
        TlsListener listener("server", "ca");
        ASSERT_FALSE(listener.Port().empty());
        // --interval 50 spaces the three messages, so a refusal that arrives after the handshake
        // is seen before the run ends.
        std::vector<std::string> options = {"--ca-file", ca, "--count", "3", "--interval", "50"};
        options.insert(options.end(), c.client.begin(), c.client.end());
        const CliResult sent = SendTls(listener.Port(), options);
        // The listener is stopped only after the sender has finished, so its counts are final.
        const CliResult received = listener.Stop();
        if (c.delivered) {
            EXPECT_EQ(sent.exitStatus, 0) << sent.err;
            EXPECT_EQ(JsonLines(received.out).size(), 3u) << received.err;
            continue;
        }
        // The refusal may come only after the handshake (TLS 1.3): what went
        // over the refused connection counts as failed, not as sent.
        EXPECT_EQ(sent.exitStatus, 1);
        // A refused connection counts nothing as sent, even for messages written before the
        // refusal arrived.
        EXPECT_EQ(sent.out.rfind("sent 0, ", 0), 0u) << sent.out;
        EXPECT_EQ(Occurrences(sent.err, "tidemark-cli: "), 1u) << sent.err;
        EXPECT_TRUE(received.out.empty()) << received.out;
        // The listener counts the refused client as its single dropped connection and prints no
        // records.
        EXPECT_NE(received.err.find("received 0, connections dropped 1\n"), std::string::npos) << received.err;
    }
}
