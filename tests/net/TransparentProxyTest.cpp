/*
 * Checks how TIdUDPClient routes UDP traffic through a TIdCustomTransparentProxy: sends and
 * receives require an opened relay, an opened relay carries every call and is closed on disconnect
 * or destruction, and a disabled proxy is bypassed. The TransparentProxy property is also checked;
 * it creates a default on read, references proxies that have a Qt owner, and copies those that
 * have none. TestProxy logs each relay call as a line of text in calls, so the tests compare that
 * log with the sequence the client should produce. The fixture gives its proxy an owner, so the
 * client references it rather than copying it.
 */
#include "NetTestSupport.h"

#include "net/IdUDPClient.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace {

// A relay that records what the client asks of it.
class TestProxy : public TIdCustomTransparentProxy {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestProxy(QObject *owner = nullptr) : TIdCustomTransparentProxy(owner) {}

    bool enabled = true;
    std::string relay = "relay-1"; // a setting that copies carry
    std::vector<std::string> calls;

    bool Enabled() const override { return enabled; }
    void OpenUDP(TIdSocketHandle *binding, const std::string &host, int32_t port, TIdIPVersion) override
    {
        // " socket" is added only when the binding exists and is open, so the log shows whether
        // the client opened its socket before asking for the relay.
        calls.push_back("open " + host + ":" + std::to_string(port) + (binding && binding->SocketOpen() ? " socket" : ""));
    }
    void CloseUDP(TIdSocketHandle *) override { calls.push_back("close"); }
    void SendToUDP(TIdSocketHandle *, const std::string &host, int32_t port, TIdIPVersion, const TIdBytes &bytes) override
    {
        calls.push_back("send " + host + ":" + std::to_string(port) + " " + std::string(bytes.begin(), bytes.end()));
    }
    int32_t RecvFromUDP(TIdSocketHandle *, TIdBytes &buffer, std::string &address, int32_t &port, int32_t timeout, TIdIPVersion) override
    {
        calls.push_back("receive " + std::to_string(timeout));
        buffer[0] = 'r';
        address = "192.0.2.1";
        port = 7;
        return 1;
    }
    void Assign(const TPersistent *source) override
    {
        // The base part is copied first; relay is copied only when the source is a TestProxy,
        // which is how copies carry it.
        TIdCustomTransparentProxy::Assign(source);
        if (auto *other = qobject_cast<const TestProxy *>(source))
            relay = other->relay;
    }
};

class TransparentProxy : public ::testing::Test {
protected:
    QObject window;
    // Owned by window, so the client references this proxy instead of copying it. The client,
    // declared last, is destroyed first, while window and the proxy it owns still exist.
    TestProxy *proxy = new TestProxy(&window);
    TIdUDPClient client;

    void SetUp() override
    {
        // Host and port reappear in the relay log as "collector.invalid:514".
        client.SetHost("collector.invalid");
        client.SetPort(514);
        client.SetTransparentProxy(proxy);
    }
};

} // namespace

TEST_F(TransparentProxy, SendAndReceiveNeedAnOpenRelay)
{
    // Without ConnectPeer the relay is not opened, so every send and receive path throws and the
    // proxy receives no call at all.
    EXPECT_EQ(MessageOf<EIdMustUseOpenProxy>([&] { client.SendText("x"); }), "You must use proxyOpen");
    TIdBytes buffer(8);
    EXPECT_EQ(MessageOf<EIdMustUseOpenProxy>([&] { client.ReceiveBytes(buffer, 10); }), "You must use proxyOpen");
    std::string address;
    int32_t port = 0;
    EXPECT_EQ(MessageOf<EIdMustUseOpenProxy>([&] { client.ReceiveBytesFrom(buffer, address, port, 10); }), "You must use proxyOpen");
    EXPECT_TRUE(proxy->calls.empty());
}

TEST_F(TransparentProxy, OpenedRelayCarriesTheTraffic)
{
    client.ConnectPeer();
    EXPECT_TRUE(client.ProxyOpened());
    EXPECT_TRUE(client.PeerConnected());

    client.SendText("hello");
    client.SetReceiveTimeout(0);
    TIdBytes buffer(8);
    // With a timeout of -1 and a client receive timeout of 0, the relay is handed -2, as the
    // expected log shows; the explicit 30 below is passed through unchanged.
    EXPECT_EQ(client.ReceiveBytes(buffer, -1), 1);
    std::string address;
    int32_t port = 0;
    EXPECT_EQ(client.ReceiveBytesFrom(buffer, address, port, 30), 1);
    EXPECT_EQ(address, "192.0.2.1");
    EXPECT_EQ(port, 7);

    client.DisconnectPeer();
    EXPECT_FALSE(client.ProxyOpened());
    // Open comes first with the socket already open, and the final close is the only one.
    EXPECT_EQ(proxy->calls, (std::vector<std::string>{"open collector.invalid:514 socket", "send collector.invalid:514 hello",
                                                      "receive -2", "receive 30", "close"}));
}

TEST_F(TransparentProxy, DestructionClosesAnOpenRelay)
{
    auto owned = std::make_unique<TIdUDPClient>();
    owned->SetTransparentProxy(proxy);
    owned->ConnectPeer();
    proxy->calls.clear();
    // Destroying a connected client closes the relay exactly once.
    owned.reset();
    // Closed once: the disconnect that follows knows the relay is closed.
    EXPECT_EQ(proxy->calls, std::vector<std::string>{"close"});
}

TEST_F(TransparentProxy, DisabledProxyIsBypassed)
{
    proxy->enabled = false;
    client.SetHost("nonexistent.invalid");
    // The exception comes from the direct path's name lookup, which shows the disabled proxy was
    // never asked.
    EXPECT_THROW(client.SendText("x"), EIdSocketError); // the direct path's lookup
    EXPECT_TRUE(proxy->calls.empty());
}

TEST(TransparentProxyProperty, ReadingCreatesADefaultThatIsNeverEnabled)
{
    TIdUDPClient client;
    TIdCustomTransparentProxy *proxy = client.TransparentProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(proxy->Enabled());
    // A second read returns the same default rather than creating another.
    EXPECT_EQ(client.TransparentProxy(), proxy);
}

TEST(TransparentProxyProperty, OwnedProxiesAreReferencedUntilDestroyed)
{
    TIdUDPClient client;
    QObject window;
    auto *proxy = new TestProxy(&window);
    client.SetTransparentProxy(proxy);
    EXPECT_EQ(client.TransparentProxy(), proxy);
    // Deleting the owned proxy clears the client's reference, so the next read creates a new,
    // disabled default.
    delete proxy;
    TIdCustomTransparentProxy *replacement = client.TransparentProxy();
    EXPECT_FALSE(replacement->Enabled()); // the reference was cleared
}

TEST(TransparentProxyProperty, UnownedProxiesAreCopied)
{
    TIdUDPClient client;
    TestProxy settings;
    settings.relay = "relay-2";
    // settings has no owner, so the client keeps its own TestProxy copy, filled through Assign.
    client.SetTransparentProxy(&settings);
    auto *copy = qobject_cast<TestProxy *>(client.TransparentProxy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &settings);
    EXPECT_EQ(copy->relay, "relay-2");

    settings.relay = "relay-3"; // same class: the owned copy is reused
    client.SetTransparentProxy(&settings);
    EXPECT_EQ(client.TransparentProxy(), copy);
    EXPECT_EQ(copy->relay, "relay-3");

    QPointer<TestProxy> watch(copy);
    // Setting nullptr frees the owned copy, which QPointer shows by becoming null.
    client.SetTransparentProxy(nullptr);
    EXPECT_TRUE(watch.isNull()); // the owned copy is freed
}

#include "TransparentProxyTest.moc"
