/*
 * Tests StreamListener by calling Poll from the test's own thread through the PolledListener
 * fixture. The fixture's handler records each message with its peer, and its problem callback
 * records every report. Clients are raw sockets from ConnectRaw and WriteRaw, so a test decides
 * the exact bytes and how they are split. The last test runs the listener on a ListenerThread
 * instead, because TLS senders need it polling while they handshake.
 */
#include "StreamTestSupport.h"
#include "NetTestSupport.h"
#include "tests/support/LoopbackAddress.h"
#include "tests/support/TestCertificates.h"

#include "net/StreamErrors.h"
#include "net/StreamListener.h"
#include "net/StreamSender.h"

#include <chrono>
#include <map>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listener driven from the test's own thread, recording what it hands over.
class PolledListener : public ::testing::Test {
protected:
    std::vector<ReceivedMessage> messages;
    std::vector<std::string> problems;
    // The handler returns this flag. When it is false, Poll stops after handing over the current
    // message.
    bool keepGoing = true;
    // When set, the handler throws instead of recording, to show that the exception reaches
    // whoever called Poll.
    bool handlerFails = false;

    std::unique_ptr<StreamListener> Open(StreamListenerSettings settings = {})
    {
        auto listener = std::make_unique<StreamListener>(
            std::move(settings),
            [this](std::string_view message, const TIdSocketAddress &peer) {
                if (handlerFails)
                    throw EIdException("the handler failed");
                messages.push_back({std::string(message), peer});
                return keepGoing;
            },
            [this](const std::string &text) { problems.push_back(text); });
        // The listener is open when the fixture returns it, so LocalAddress already holds the
        // bound address and port.
        listener->Open();
        return listener;
    }

    // Polls until the condition holds, for at most two seconds.
    template <class Condition>
    void PollUntil(StreamListener &listener, Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The condition is checked before each poll, so the loop returns at once if it already
        // holds. At the deadline it returns either way, and the assertions that follow report a
        // condition that still fails.
        while (!condition() && std::chrono::steady_clock::now() < end)
            listener.Poll(10);
    }
};

} // namespace

TEST_F(PolledListener, ReadsSeveralClientsAtOnceInBothFramings)
{
    auto listener = Open();
    const int32_t port = listener->LocalAddress().port;
    EXPECT_EQ(listener->LocalAddress().address, "127.0.0.1");

    // Five clients, each sending octet-counted and LF-ended messages in turn,
    // written in pieces that end inside frames and interleaved between them.
    constexpr int kClients = 5;
    constexpr int kMessages = 20;
    std::vector<int> clients;
    std::vector<std::string> streams(kClients);
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(ConnectRaw(port));
        for (int m = 0; m < kMessages; ++m) {
            // Even m gets octet counting; m % 4 == 1 ends with LF, and m % 4 == 3 ends with CRLF.
            // Message 19 is sent with CRLF yet arrives as "... message 19", so the CR is not kept
            // in the message.
            const std::string text = "<13>client " + std::to_string(c) + " message " + std::to_string(m);
            if (m % 2 == 0)
                streams[c] += Frame(text, StreamFraming::OctetCounting);
            else
                streams[c] += text + (m % 4 == 1 ? "\n" : "\r\n");
        }
    }
    // Client numbers have one digit, so every stream has the length of streams[0]. The 7-byte
    // pieces end inside headers and frames, and one Poll after each round makes the listener work
    // on partial data.
    for (size_t offset = 0; offset < streams[0].size(); offset += 7) {
        for (int c = 0; c < kClients; ++c) {
            if (offset < streams[c].size())
                WriteRaw(clients[c], streams[c].substr(offset, 7));
        }
        listener->Poll(0);
    }
    const size_t expected = kClients * kMessages;
    PollUntil(*listener, [&] { return messages.size() >= expected; });
    ASSERT_EQ(messages.size(), expected);
    // All clients are still connected after their last message.
    EXPECT_EQ(listener->ClientCount(), size_t{kClients});
    // There is one handle per client and one more.
    EXPECT_EQ(listener->Handles().size(), size_t{kClients} + 1);

    // Per client, in order, and from its own address and port.
    std::map<int32_t, std::vector<std::string>> byPort;
    for (const auto &received : messages) {
        EXPECT_EQ(received.peer.address, "127.0.0.1");
        byPort[received.peer.port].push_back(received.message);
    }
    for (int c = 0; c < kClients; ++c) {
        // PortOf gives the client's own port, which the listener reports as the peer port.
        const auto &texts = byPort[PortOf(clients[c])];
        ASSERT_EQ(texts.size(), expected / kClients) << "client " << c;
        EXPECT_EQ(texts.front(), "<13>client " + std::to_string(c) + " message 0");
        EXPECT_EQ(texts.back(), "<13>client " + std::to_string(c) + " message 19");
    }
    for (const int client : clients)
        ::close(client);
    // Closing the clients ends each stream. The listener drops them all without reporting a
    // problem for an orderly end.
    PollUntil(*listener, [&] { return listener->ClientCount() == 0; });
    EXPECT_EQ(listener->ClientCount(), 0u);
    EXPECT_TRUE(problems.empty());
}

TEST_F(PolledListener, DropsAClientWhoseBytesCannotBeFramedAndServesTheOthers)
{
    auto listener = Open();
    const int32_t port = listener->LocalAddress().port;
    const int bad = ConnectRaw(port);
    const int good = ConnectRaw(port);
    // "2 ok" is a whole frame. Then "99999999 " announces a frame over the limit, so the listener
    // hands over "ok", reports the bad length and drops only this client.
    WriteRaw(bad, "2 ok99999999 ");
    // This frame is complete: the header counts five bytes and "first" follows.
    WriteRaw(good, "5 first");
    PollUntil(*listener, [&] { return problems.size() == 1 && messages.size() == 2; });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "connection from 127.0.0.1:" + std::to_string(PortOf(bad))
                               + ": frame length 99999999 exceeds the limit of 66560 bytes");
    EXPECT_EQ(listener->ClientCount(), 1u);

    // The bad client finds its connection closed; the good one goes on.
    char byte;
    // recv gives 0 or an error because the listener closed this connection.
    EXPECT_LE(::recv(bad, &byte, 1, 0), 0);
    WriteRaw(good, "6 second");
    PollUntil(*listener, [&] { return messages.size() == 3; });
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, "ok");
    // The message between these two, messages[1], is "first".
    EXPECT_EQ(messages[2].message, "second");
    ::close(bad);
    ::close(good);
}

TEST_F(PolledListener, DeliversTheLastMessageWithoutLFAndReportsACutFrame)
{
    auto listener = Open();
    const int32_t port = listener->LocalAddress().port;
    const int whole = ConnectRaw(port);
    const int cut = ConnectRaw(port);
    // "line" ends with its LF. The rest has no LF and waits for more bytes or the end of the
    // stream.
    WriteRaw(whole, "line\nlast without LF");
    // The header announces 20 bytes, but only the 9 of "only part" follow.
    WriteRaw(cut, "20 only part");
    // Both clients are accepted and the first line is handed over before the closes, so each close
    // is read as an end of stream.
    PollUntil(*listener, [&] { return listener->ClientCount() == 2 && messages.size() == 1; });
    ::close(whole);
    ::close(cut);
    PollUntil(*listener, [&] { return listener->ClientCount() == 0; });
    ASSERT_EQ(messages.size(), 2u);
    // At the end of the stream, the text without an LF is delivered as a message.
    EXPECT_EQ(messages[1].message, "last without LF");
    ASSERT_EQ(problems.size(), 1u);
    // The cut frame delivers nothing and is reported with the announced and the received sizes.
    EXPECT_TRUE(problems[0].ends_with(": stream ended inside a frame of 20 bytes (9 received)")) << problems[0];
}

TEST_F(PolledListener, RefusesClientsBeyondItsLimit)
{
    StreamListenerSettings settings;
    settings.maxClients = 2;
    auto listener = Open(settings);
    const int32_t port = listener->LocalAddress().port;
    const int first = ConnectRaw(port);
    const int second = ConnectRaw(port);
    // Waiting here makes sure the first two clients are accepted before the third one connects.
    PollUntil(*listener, [&] { return listener->ClientCount() == 2; });
    const int third = ConnectRaw(port);
    PollUntil(*listener, [&] { return !problems.empty(); });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "connection from 127.0.0.1:" + std::to_string(PortOf(third)) + " refused: 2 clients already connected");
    char byte;
    // The refused client finds its connection closed.
    EXPECT_LE(::recv(third, &byte, 1, 0), 0);
    EXPECT_EQ(listener->ClientCount(), 2u);
    for (const int s : {first, second, third})
        ::close(s);
}

TEST_F(PolledListener, AHandlerThatSaysStopEndsThePollAndKeepsTheRest)
{
    auto listener = Open();
    const int client = ConnectRaw(listener->LocalAddress().port);
    WriteRaw(client, "a\nb\nc\n");
    // Set before any poll, so the very first message handed over stops the poll.
    keepGoing = false;
    PollUntil(*listener, [&] { return !messages.empty(); });
    EXPECT_EQ(messages.size(), 1u);
    // Each later Poll hands over one more, without waiting for the socket.
    EXPECT_EQ(listener->Poll(0), 1);
    EXPECT_EQ(listener->Poll(0), 1);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].message, "c");
    ::close(client);
}

TEST_F(PolledListener, WhatTheHandlerRaisesGoesToTheCaller)
{
    // A failing handler (the output is gone, say) is not the client's fault.
    auto listener = Open();
    const int client = ConnectRaw(listener->LocalAddress().port);
    WriteRaw(client, "one\n");
    handlerFails = true;
    // The exception leaves Poll. Up to 200 polls give the data time to arrive.
    EXPECT_EQ(MessageOf<EIdException>([&] {
                  for (int i = 0; i < 200; ++i)
                      listener->Poll(10);
              }),
              "the handler failed");
    // The handler's failure is not reported as a client problem, and the client stays connected.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(listener->ClientCount(), 1u);
    ::close(client);
}

TEST_F(PolledListener, ListensOnIPv6Loopback)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback here";
    StreamListenerSettings settings;
    settings.address = "::1";
    auto listener = Open(settings);
    // The listener reports its IPv6 address in the full form.
    EXPECT_EQ(listener->LocalAddress().address, "0:0:0:0:0:0:0:1");
    const int client = ConnectRaw(listener->LocalAddress().port, true);
    WriteRaw(client, "3 six");
    PollUntil(*listener, [&] { return !messages.empty(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "six");
    EXPECT_EQ(messages[0].peer.address, "0:0:0:0:0:0:0:1");
    EXPECT_EQ(messages[0].peer.port, PortOf(client));
    ::close(client);
}

TEST_F(PolledListener, APortInUseIsTheUsualSocketError)
{
    auto listener = Open();
    StreamListenerSettings settings;
    settings.port = listener->LocalAddress().port;
    StreamListener second(settings, [](std::string_view, const TIdSocketAddress &) { return true; });
    // Opening a second listener on the port the first one holds throws EIdSocketError with the
    // text for 10048.
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { second.Open(); }), "Socket Error # 10048\r\nAddress already in use.");
}

TEST_F(PolledListener, TlsClientsThatNeverHandshakeAreDropped)
{
    const TestCertificates certificates;
    StreamListenerSettings settings;
    settings.tls = TlsServerSettings{certificates.Certificate("server"), certificates.Key("server"), {}};
    settings.handshakeTimeoutMs = 200;
    auto listener = Open(settings);
    const int32_t port = listener->LocalAddress().port;
    const int silent = ConnectRaw(port);
    const int plain = ConnectRaw(port);
    // Plain text where a TLS handshake is expected fails at once, so this problem is reported
    // first. The silent client is only dropped when the 200 ms limit passes.
    WriteRaw(plain, "5 hello plain text where TLS was expected\n");
    PollUntil(*listener, [&] { return problems.size() == 2; });
    ASSERT_EQ(problems.size(), 2u);
    const std::string plainPeer = "127.0.0.1:" + std::to_string(PortOf(plain));
    const std::string silentPeer = "127.0.0.1:" + std::to_string(PortOf(silent));
    EXPECT_TRUE(problems[0].starts_with("TLS handshake with " + plainPeer + " failed: ")) << problems[0];
    EXPECT_EQ(problems[1], "connection from " + silentPeer + ": TLS handshake timed out after 200 ms");
    // Both clients are dropped, and nothing reached the handler.
    EXPECT_EQ(listener->ClientCount(), 0u);
    EXPECT_TRUE(messages.empty());
    ::close(silent);
    ::close(plain);
}

TEST(StreamListener, TlsListenerServesSeveralSendersInBothFramings)
{
    const TestCertificates certificates;
    StreamListenerSettings settings;
    settings.tls = TlsServerSettings{certificates.Certificate("server"), certificates.Key("server"), {}};
    // The listener polls on its own thread, so the handshakes made in this thread get answers.
    ListenerThread listener(settings);

    std::vector<std::unique_ptr<StreamSender>> senders;
    for (int s = 0; s < 4; ++s) {
        StreamSenderSettings sending;
        sending.host = "127.0.0.1";
        sending.port = listener.Port();
        sending.framing = s % 2 == 0 ? StreamFraming::OctetCounting : StreamFraming::NonTransparent;
        sending.tls = TlsClientSettings{certificates.Certificate("ca"), {}, {}, {}, false};
        senders.push_back(std::make_unique<StreamSender>(sending));
        // Connect completes each handshake before any message is sent, so four TLS connections are
        // open together.
        senders.back()->Connect(); // all four connected at once
    }
    for (int m = 0; m < 25; ++m) {
        for (int s = 0; s < 4; ++s)
            senders[s]->Send("sender " + std::to_string(s) + " message " + std::to_string(m));
    }
    for (auto &sender : senders)
        sender->Close();
    const auto messages = listener.WaitForMessages(100);
    ASSERT_EQ(messages.size(), 100u);
    std::map<int32_t, int> perPeer;
    for (const auto &received : messages)
        ++perPeer[received.peer.port];
    EXPECT_EQ(perPeer.size(), 4u);
    for (const auto &[port, count] : perPeer)
        EXPECT_EQ(count, 25) << port;
}
