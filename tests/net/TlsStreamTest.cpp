/*
 * Tests TLS on top of the stream layer, covering server verification as the client settings
 * direct, client certificates required by a listener, errors for unusable certificate and key
 * files, handshake and send timeouts, reconnecting after the server restarts, the SNI name sent,
 * and raw bytes between two TlsStream ends. Most tests run a ListenerThread built from TlsListener
 * and send through a StreamSender built from TlsSender, comparing any error with
 * HandshakeFailure's format. The last tests drive TlsStream directly: a helper thread accepts on a
 * RawTcpServer and steps the server handshake, while the main thread connects, and the thread is
 * joined before either side is inspected.
 */
#include "StreamTestSupport.h"
#include "NetTestSupport.h"
#include "tests/support/TestCertificates.h"

#include "net/StreamAddress.h"
#include "net/StreamErrors.h"
#include "net/StreamSender.h"
#include "net/TcpStream.h"
#include "net/TlsStream.h"

#include <chrono>

namespace {

// Certificate and key come from the same named entry of the shared test certificates; a non-empty
// clientCa makes the listener demand a client certificate signed by that CA, as the
// client-certificate test shows.
StreamListenerSettings TlsListener(const std::string &certificate, const std::string &clientCa = {},
                                   const std::string &address = "127.0.0.1")
{
    StreamListenerSettings settings;
    settings.address = address;
    settings.tls = TlsServerSettings{TestCertificates::Shared().Certificate(certificate),
                                     TestCertificates::Shared().Key(certificate), clientCa};
    return settings;
}

// An empty caName leaves caFile unset, which the verification table treats as relying on the
// system's CAs.
StreamSenderSettings TlsSender(int32_t port, const std::string &caName, const std::string &host = "127.0.0.1")
{
    StreamSenderSettings settings;
    settings.host = host;
    settings.port = port;
    // Assigning tls turns the sender to TLS; callers then adjust its fields through settings.tls->
    // before the sender is built.
    settings.tls = TlsClientSettings{};
    if (!caName.empty())
        settings.tls->caFile = TestCertificates::Shared().Certificate(caName);
    settings.connectTimeoutMs = 3000;
    settings.writeTimeoutMs = 3000;
    settings.closeTimeoutMs = 1000;
    return settings;
}

std::string HandshakeFailure(int32_t port, const std::string &reason, const std::string &host = "127.0.0.1")
{
    return "TLS handshake with " + EndpointText(host, port) + " failed: " + reason;
}

// Sends one message; returns the error text, empty when it went out.
std::string TrySend(const StreamSenderSettings &settings, const std::string &message)
{
    try {
        StreamSender sender(settings);
        sender.Send(message);
        // The sender is closed inside the try, so failures that surface only at close are returned
        // as text too.
        sender.Close();
        return {};
    } catch (const Exception &error) {
        return error.Message();
    }
}

} // namespace

TEST(TlsStream, VerifiesTheServerAsTheSettingsSay)
{
    const struct {
        const char *name;
        std::string serverCertificate;
        std::string ca;            // empty: the system's CAs
        std::string host;
        std::string serverName;
        bool insecure;
        std::string failure;       // empty: delivered
    } cases[] = {
        {"IP entry", "server", "ca", "127.0.0.1", "", false, ""},
        {"address text in another notation", "server", "ca", "127.000.000.001", "", false, ""},
        {"DNS name", "server", "ca", "localhost", "", false, ""},
        {"server name given", "wrong-name", "ca", "127.0.0.1", "wrong-name.invalid", false, ""},
        {"wrong CA", "server", "wrong-ca", "127.0.0.1", "", false,
         "certificate verify failed (unable to get local issuer certificate)"},
        {"not in the system's CAs", "server", "", "127.0.0.1", "", false,
         "certificate verify failed (unable to get local issuer certificate)"},
        {"expired", "expired", "ca", "127.0.0.1", "", false, "certificate verify failed (certificate has expired)"},
        {"self-signed", "self-signed", "ca", "127.0.0.1", "", false,
         "certificate verify failed (self-signed certificate)"},
        {"wrong IP", "wrong-name", "ca", "127.0.0.1", "", false, "certificate verify failed (IP address mismatch)"},
        {"wrong DNS name", "wrong-name", "ca", "localhost", "", false,
         "certificate verify failed (hostname mismatch)"},
        {"server name not in the certificate", "server", "ca", "127.0.0.1", "elsewhere.invalid", false,
         "certificate verify failed (hostname mismatch)"},
        {"insecure: wrong CA", "server", "wrong-ca", "127.0.0.1", "", true, ""},
        {"insecure: expired", "expired", "ca", "127.0.0.1", "", true, ""},
        {"insecure: self-signed", "self-signed", "", "127.0.0.1", "", true, ""},
        {"insecure: wrong name", "wrong-name", "ca", "localhost", "", true, ""},
    };
    // Each case gets a fresh listener on a new port, so a failed case cannot leave a connection
    // behind for the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListenerThread listener(TlsListener(c.serverCertificate));
        StreamSenderSettings settings = TlsSender(listener.Port(), c.ca, c.host);
        // An empty serverName keeps the default derived from the host, as the SNI test further
        // down shows.
        settings.tls->serverName = c.serverName;
        settings.tls->insecure = c.insecure;
        const std::string error = TrySend(settings, c.name);
        // Delivered cases use their own name as the message, so a message landing from the wrong
        // case would not match.
        if (c.failure.empty()) {
            EXPECT_EQ(error, "");
            const auto messages = listener.WaitForMessages(1);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].message, c.name);
        } else {
            EXPECT_EQ(error, HandshakeFailure(listener.Port(), c.failure, c.host));
            // Waits until the listener has recorded the failed handshake before checking that
            // nothing was delivered.
            listener.WaitForProblems(1);
            EXPECT_TRUE(listener.Messages().empty());
        }
    }
}

TEST(TlsStream, ReachesIPv6LoopbackByItsIPEntry)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback here";
    ListenerThread listener(TlsListener("server", {}, "::1"));
    EXPECT_EQ(TrySend(TlsSender(listener.Port(), "ca", "::1"), "over six"), "");
    const auto messages = listener.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "over six");
    // The listener reports the peer in the uncompressed IPv6 form, not as "::1".
    EXPECT_EQ(messages[0].peer.address, "0:0:0:0:0:0:0:1");
}

TEST(TlsStream, ListenerRequiresAClientCertificateItsCAVerifies)
{
    const struct {
        const char *name;
        std::string client; // client certificate, empty: none
        std::string problem;
    } cases[] = {
        {"client certificate of the CA", "client", ""},
        {"no client certificate", "", "peer did not return a certificate"},
        {"client certificate of another CA", "rogue-client",
         "certificate verify failed (unable to get local issuer certificate)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Passing the CA's certificate as clientCa turns on client-certificate checking at the
        // listener.
        ListenerThread listener(TlsListener("server", TestCertificates::Shared().Certificate("ca")));
        StreamSenderSettings settings = TlsSender(listener.Port(), "ca");
        if (!c.client.empty()) {
            settings.tls->certFile = TestCertificates::Shared().Certificate(c.client);
            settings.tls->keyFile = TestCertificates::Shared().Key(c.client);
        }
        // With TLS 1.3 the client learns of the refusal only after its
        // handshake: at the send, or at the latest when it closes.
        const std::string error = TrySend(settings, c.name);
        if (c.problem.empty()) {
            EXPECT_EQ(error, "");
            const auto messages = listener.WaitForMessages(1);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].message, c.name);
        } else {
            // Only a non-empty error is required on the client, since the step that fails differs,
            // as noted above.
            EXPECT_NE(error, "");
            const auto problems = listener.WaitForProblems(1);
            ASSERT_EQ(problems.size(), 1u);
            // Prefix and suffix are checked separately because the middle holds the client's
            // ephemeral port, which changes on every run.
            EXPECT_TRUE(problems[0].starts_with("TLS handshake with 127.0.0.1:")) << problems[0];
            EXPECT_TRUE(problems[0].ends_with("failed: " + c.problem)) << problems[0];
            EXPECT_TRUE(listener.Messages().empty());
        }
    }
}

TEST(TlsStream, UnusableFilesAreNamed)
{
    TlsClientSettings missingCa;
    missingCa.caFile = TestCertificates::Shared().Folder() + "/missing.pem";
    // MessageOf runs the lambda and yields the text of the TlsError it throws; only the prefix is
    // fixed, since the loader's own reason follows it.
    EXPECT_TRUE(MessageOf<TlsError>([&] { TlsContext{missingCa}; })
                    .starts_with("TLS CA file " + missingCa.caFile + " cannot be loaded: "));

    TlsClientSettings keyOnly;
    keyOnly.keyFile = TestCertificates::Shared().Key("client");
    EXPECT_EQ(MessageOf<TlsError>([&] { TlsContext{keyOnly}; }),
              "TLS key file " + keyOnly.keyFile + " needs a certificate file");

    TlsServerSettings mismatched{
        TestCertificates::Shared().Certificate("server"), TestCertificates::Shared().Key("client"), {}};
    // Certificate and key from different entries do not match; only the part naming the key file
    // is fixed, the rest is the loader's reason.
    EXPECT_TRUE(MessageOf<TlsError>([&] { TlsContext{mismatched}; })
                    .starts_with("TLS key file " + mismatched.keyFile + " "));

    TlsServerSettings noKey{TestCertificates::Shared().Certificate("server"), {}, {}};
    EXPECT_EQ(MessageOf<TlsError>([&] { TlsContext{noKey}; }), "TLS server needs a certificate file and a key file");

    // A certificate file that also holds its key serves for both.
    const std::string combined = TestCertificates::Shared().Folder() + "/client-combined.pem";
    // The shell concatenates the client certificate and key into one file, and the assertion stops
    // the test if that command failed.
    ASSERT_EQ(std::system(("cat '" + TestCertificates::Shared().Certificate("client") + "' '"
                           + TestCertificates::Shared().Key("client") + "' > '" + combined + "'")
                              .c_str()),
              0);
    TlsClientSettings both;
    both.certFile = combined;
    // Only certFile is set here, so the key must be found in that same file.
    EXPECT_NO_THROW(TlsContext{both});
}

TEST(TlsStream, HandshakeWithASilentPeerTimesOut)
{
    RawTcpServer server; // completes the TCP handshake in its backlog, then says nothing
    StreamSenderSettings settings = TlsSender(server.Port(), "ca");
    // The connect timeout also bounds the TLS handshake, which is why the message below names the
    // handshake and 300 ms.
    settings.connectTimeoutMs = 300;
    StreamSender sender(settings);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf<StreamTimeoutError>([&] { sender.Send("x"); }),
              "TLS handshake with 127.0.0.1:" + std::to_string(server.Port()) + " timed out after 300 ms");
    // The upper bound only catches a handshake that never gave up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(TlsStream, APeerThatStopsReadingFailsTheSendInTime)
{
    ListenerThread listener(TlsListener("server"));
    StreamSenderSettings settings = TlsSender(listener.Port(), "ca");
    settings.writeTimeoutMs = 200;
    StreamSender sender(settings);
    // A first delivered message proves the handshake and connection are up before the listener is
    // paused.
    sender.Send("handshake done");
    ASSERT_EQ(listener.WaitForMessages(1).size(), 1u);
    // The paused listener stops reading, so the sender's writes pile up in the socket buffers
    // until one runs past its 200 ms.
    listener.SetPaused(true);
    const std::string message(32 * 1024, 'm');
    std::string failure;
    // Up to 4000 sends of 32 KiB, about 125 MiB, before the loop gives up without a failure.
    for (int i = 0; i < 4000 && failure.empty(); ++i) {
        try {
            sender.Send(message);
        } catch (const StreamTimeoutError &error) {
            failure = error.Message();
        }
    }
    EXPECT_EQ(failure, "send to 127.0.0.1:" + std::to_string(listener.Port()) + " timed out after 200 ms");
    // A send that timed out leaves the sender disconnected.
    EXPECT_FALSE(sender.IsConnected());
}

TEST(TlsStream, ReconnectsWithANewHandshakeWhenTheServerWentAway)
{
    int32_t port = 0;
    StreamSenderSettings settings = TlsSender(0, "ca");
    std::unique_ptr<StreamSender> sender;
    {
        ListenerThread first(TlsListener("server"));
        port = first.Port();
        settings.port = port;
        sender = std::make_unique<StreamSender>(settings);
        sender->Send("to the first");
        ASSERT_EQ(first.WaitForMessages(1).size(), 1u);
    } // the first listener closes its connections in order
    StreamListenerSettings again = TlsListener("server");
    // The second listener reuses the first one's port, so the existing sender, whose settings
    // still name that port, reaches it.
    again.port = port;
    ListenerThread second(again);
    sender->Send("to the second");
    const auto messages = second.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "to the second");
    // Exactly one reconnect, with a new handshake, was needed to deliver the second message.
    EXPECT_EQ(sender->Reconnects(), 1);
}

// The server name a client sent (SNI), as a server of the test's own saw it:
// empty when none was sent.
std::string ServerNameSent(const std::string &host, const std::string &serverName)
{
    RawTcpServer server;
    const StreamAddress address = ResolveStreamAddress(host, server.Port(), Id_IPv4);
    TlsClientSettings clientSettings;
    clientSettings.serverName = serverName;
    clientSettings.insecure = true; // only the name sent matters here
    const TlsContext clientContext(clientSettings);
    const TlsContext serverContext(TlsServerSettings{
        TestCertificates::Shared().Certificate("server"), TestCertificates::Shared().Key("server"), {}});
    // The callback is a captureless lambda turned into a plain function pointer, so it cannot
    // capture; it writes to this static instead, reset first so that a call where no handshake
    // happened returns "(no handshake)".
    static std::string seen;
    seen = "(no handshake)";
    // SSL_get_servername gives null when the client sent no name, which is recorded as an empty
    // string; returning SSL_TLSEXT_ERR_OK lets the handshake go on whatever the name.
    int (*const recordServerName)(SSL *, int *, void *) = [](SSL *ssl, int *, void *) {
        const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
        seen = name ? name : "";
        return SSL_TLSEXT_ERR_OK;
    };
    // SSL_CTX_set_tlsext_servername_callback spelled out: the macro casts in C style.
    SSL_CTX_callback_ctrl(serverContext.Get(), SSL_CTRL_SET_TLSEXT_SERVERNAME_CB,
                          reinterpret_cast<void (*)()>(recordServerName));
    // Accepts on its own thread because TlsStream::Connect on the main thread blocks until the
    // handshake completes, and steps the server side every millisecond for at most 3 s.
    std::thread serverThread([&] {
        const int accepted = server.Accept();
        // OwnedSocket gives the accepted descriptor to the TcpStream; "client" is only the text
        // used for the peer.
        auto side = TlsStream::Accept(std::make_unique<TcpStream>(OwnedSocket(accepted), "client"), serverContext);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (side->HandshakeStep() != TlsStream::HandshakeState::Done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    auto client = TlsStream::Connect(TcpStream::Connect(address, EndpointText(host, server.Port()), 3000), clientContext,
                                     clientSettings, host, address, 3000);
    // Joining before reading seen makes the callback's write visible here.
    serverThread.join();
    return seen;
}

TEST(TlsStream, SendsTheServerNameForNamesOnly)
{
    // Only a DNS name goes out as SNI: the host "localhost" is sent by default, an IP host sends
    // none, an explicit serverName replaces the host, and an explicit serverName that is an IP
    // literal is not sent either.
    EXPECT_EQ(ServerNameSent("localhost", ""), "localhost");
    EXPECT_EQ(ServerNameSent("127.0.0.1", ""), "");
    EXPECT_EQ(ServerNameSent("127.0.0.1", "collector.invalid"), "collector.invalid");
    EXPECT_EQ(ServerNameSent("localhost", "127.0.0.1"), "");
}

TEST(TlsStream, ClientStreamReadsAndWritesBothWays)
{
    // TlsStream under the sender: bytes exact in both directions, with the
    // listener's side driven here through a second TlsStream.
    RawTcpServer server;
    const std::string host = "127.0.0.1";
    const StreamAddress address = ResolveStreamAddress(host, server.Port(), Id_IPv4);
    TlsClientSettings clientSettings;
    clientSettings.caFile = TestCertificates::Shared().Certificate("ca");
    const TlsContext clientContext(clientSettings);
    const TlsContext serverContext(TlsServerSettings{
        TestCertificates::Shared().Certificate("server"), TestCertificates::Shared().Key("server"), {}});

    // Set on the server thread and read only after the join.
    std::unique_ptr<TlsStream> serverSide;
    std::thread serverThread([&] {
        const int accepted = server.Accept();
        serverSide = TlsStream::Accept(std::make_unique<TcpStream>(OwnedSocket(accepted), "client"), serverContext);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (serverSide->HandshakeStep() != TlsStream::HandshakeState::Done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    auto client = TlsStream::Connect(TcpStream::Connect(address, EndpointText(host, server.Port()), 3000), clientContext,
                                     clientSettings, host, address, 3000);
    serverThread.join();
    // Fails the test if the server side never came to exist.
    ASSERT_TRUE(serverSide);

    static const char raw[] = "8 a\0b\nc\r\xff!";
    // The literal holds an embedded NUL, so its length comes from sizeof minus the terminator.
    const std::string bytes(raw, sizeof raw - 1);
    client->Write(bytes, Deadline::After(2000));
    std::string received;
    char buffer[64];
    // A single Write may arrive over several reads, so reads are appended until every byte is in.
    while (received.size() < bytes.size()) {
        const auto result = serverSide->Read(buffer, sizeof buffer, Deadline::After(2000));
        ASSERT_EQ(result.status, ByteStream::ReadStatus::Data);
        received.append(buffer, result.size);
    }
    EXPECT_EQ(received, bytes);

    serverSide->Write("back", Deadline::After(2000));
    const auto result = client->Read(buffer, sizeof buffer, Deadline::After(2000));
    ASSERT_EQ(result.status, ByteStream::ReadStatus::Data);
    EXPECT_EQ(std::string(buffer, result.size), "back");

    // An orderly end on one side is seen as such on the other.
    EXPECT_EQ(serverSide->Close(Deadline::After(0)), "");
    EXPECT_EQ(client->Read(buffer, sizeof buffer, Deadline::After(2000)).status, ByteStream::ReadStatus::Closed);
}
