// The Received panel: it binds nothing until "Listen", then lists what comes
// in over UDP, TCP and TLS, decoded (sender, facility, severity, host, TAG or
// app-name, text), newest first and bounded; "Stop" lets the port go.
#include "WindowDriver.h"

#include "app/ReceivedPanel.h"
#include "net/StreamSender.h"
#include "syslog/ReceivedMessage.h"
#include "tests/support/TestCertificates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <atomic>
#include <thread>

namespace {

// Fixture over MainWindowTest that reaches the window's Received panel and reads its rows by
// position. Row 0 is always the newest row, as the bounded-model test at the end of this file
// shows.
class ReceivedPanelTest : public MainWindowTest {
protected:
    ReceivedPanel *Panel() const { return window->Received(); }

    // Pumps the event loop through QTest::qWaitFor for up to five seconds until the panel holds at
    // least count rows. It uses >= so that rows left by earlier cases still count; callers pass
    // the old count plus one.
    bool WaitForRows(int count) const
    {
        return QTest::qWaitFor([&] { return Panel()->Messages()->Count() >= count; }, 5000);
    }
    // Reads one cell as text; column is a ReceivedRow index, cast to size_t to index the row's
    // cells.
    QString Received(int row, int column) const { return Panel()->Messages()->Row(row).cells[size_t(column)]; }
};

TEST_F(ReceivedPanelTest, HiddenAndNotListeningUntilAsked)
{
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(Panel()->Listening());
    // Showing the panel from the View menu still binds nothing; listening starts only from the
    // panel's own Listen button.
    window->ActionViewReceived->trigger();
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_FALSE(Panel()->Listening());
    EXPECT_EQ(Panel()->ListenStatus->text(), "Not listening.");
    // Its own close button hides it and unticks the menu item.
    Panel()->close();
    // The menu action and the panel's visibility must stay in step, so closing the panel from its
    // own button unchecks the action.
    EXPECT_FALSE(window->ActionViewReceived->isChecked());
}

TEST_F(ReceivedPanelTest, TheWindowsOwnSendsComeBackOverUdpTcpAndTls)
{
    // Provides the CA, server and client certificate files on disk. It lives across the whole
    // loop, because the TLS case reads its files both when building the cases and when listening.
    TestCertificates certificates;
    const auto file = [&](const std::string &path) { return QString::fromStdString(path); };
    const struct {
        const char *transport;
        SendOptions options;
    } cases[] = {
        {"UDP", SendOptions()},
        {"TCP", [] {
             SendOptions o;
             o.transport = SendTransport::Tcp;
             // The TCP case sends RFC 5424 with app-name "app", so the decoded TAG column is
             // expected to show "app".
             o.message = {SyslogFormat::kRfc5424, "app", "42", "ID7", "-"};
             return o;
         }()},
        {"TLS", [&] {
             SendOptions o;
             o.transport = SendTransport::Tls;
             // The client trusts the test CA, so the handshake with the server certificate that is
             // given to Listen below can succeed.
             o.caFile = certificates.Certificate("ca");
             // TLS keeps the default format but sets appName, so its TAG is also expected to be
             // "app".
             o.message.appName = "app";
             return o;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.transport);
        const bool tls = std::string(c.transport) == "TLS";
        // Only the TLS case passes a server certificate and key to Listen. UDP and TCP pass empty
        // strings.
        const int32_t port = Listen(c.transport, tls ? file(certificates.Certificate("server")) : QString(),
                                    tls ? file(certificates.Key("server")) : QString());
        ASSERT_GT(port, 0);
        // Applies the transport and message options straight to the window, without going through
        // the options dialog.
        window->ApplySendOptions(c.options);
        TypeInto(Field("IP"), "127.0.0.1");
        TypeInto(Field("Port"), QString::number(port));
        TypeInto(Field("Facility"), "Local Use Four");
        TypeInto(Field("Severity"), "Warning");
        TypeInto(Field("Message"), QString("round trip over ") + c.transport);
        // The count is taken before sending. Rows are never cleared between cases, so each case
        // waits for one more row than it started with.
        const int before = Panel()->Messages()->Count();
        Click(Button("SysLog Send"));
        // On a timeout, the status bar text is printed to show why the send did not arrive.
        ASSERT_TRUE(WaitForRows(before + 1)) << Status().toStdString();
        // The sender column holds the client's address and port. The port is chosen by the system,
        // so only the address prefix is checked.
        EXPECT_TRUE(Received(0, ReceivedRow::kSender).startsWith("127.0.0.1:"));
        EXPECT_EQ(Received(0, ReceivedRow::kFacility), "Local Use Four");
        EXPECT_EQ(Received(0, ReceivedRow::kSeverity), "Warning");
        EXPECT_EQ(Received(0, ReceivedRow::kHost).toStdString(), HostNameForNewSyslogMessage());
        // The expected TAG is "app" for the cases that set it and empty for the UDP case, which
        // leaves appName at its default.
        EXPECT_EQ(Received(0, ReceivedRow::kTag), c.options.message.appName == "app" ? "app" : "");
        EXPECT_EQ(Received(0, ReceivedRow::kText), QString("round trip over ") + c.transport);
        // Stop releases the listener before the next case listens on another transport.
        Click(ButtonByCaption(Panel(), "Stop"));
        EXPECT_FALSE(Panel()->Listening());
    }
    // Three rows in all: stopping the listener does not clear what was listed.
    EXPECT_EQ(Panel()->Messages()->Count(), 3);
}

TEST_F(ReceivedPanelTest, SeveralClientsAndBothFramingsOverTcp)
{
    const int32_t port = Listen("TCP");
    // Two clients at once, on a thread of their own, so that the panel (on
    // this thread's event loop) reads while they send and close.
    std::atomic<bool> done = false;
    std::thread clients([&] {
        StreamSenderSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        // octets is built before the framing changes and lines after it, so the two clients frame
        // their messages differently over the same listener.
        StreamSender octets(settings);
        settings.framing = StreamFraming::NonTransparent;
        StreamSender lines(settings);
        // PRI 13 is 1 * 8 + 5, so this RFC 3164 message decodes to severity 5, checked below as
        // Notice, with TAG sshd[42].
        octets.Send("<13>Dec  6 10:58:48 web01 sshd[42]: with a length");
        // PRI 165 is 20 * 8 + 5, so this RFC 5424 message decodes to facility 20, checked below as
        // Local Use Four, with app-name "app".
        lines.Send("<165>1 2026-12-06T10:58:48.000000Z web02 app 7 - - with an LF");
        octets.Close();
        lines.Close();
        done = true;
    });
    // The rows are awaited first, with this thread's event loop running so the panel can read.
    // Only then is done awaited, and the thread joined.
    const bool arrived = WaitForRows(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    clients.join();
    // The assert comes only after join. A failing ASSERT returns from the test, and destroying a
    // still-joinable std::thread would call std::terminate.
    ASSERT_TRUE(arrived);
    // The two clients may arrive in either order, so the texts are sorted before comparing, and
    // the rows are told apart by host.
    QStringList texts = {Received(0, ReceivedRow::kText), Received(1, ReceivedRow::kText)};
    texts.sort();
    EXPECT_EQ(texts, QStringList({"with a length", "with an LF"}));
    for (int row : {0, 1}) {
        if (Received(row, ReceivedRow::kHost) == "web01") {
            EXPECT_EQ(Received(row, ReceivedRow::kTag), "sshd[42]");
            EXPECT_EQ(Received(row, ReceivedRow::kSeverity), "Notice");
        } else {
            EXPECT_EQ(Received(row, ReceivedRow::kHost), "web02");
            EXPECT_EQ(Received(row, ReceivedRow::kTag), "app");
            EXPECT_EQ(Received(row, ReceivedRow::kFacility), "Local Use Four");
        }
    }
}

TEST_F(ReceivedPanelTest, StopLetsThePortGoAndBadFieldsAreNamed)
{
    const int32_t port = Listen("UDP");
    Click(ButtonByCaption(Panel(), "Stop"));
    EXPECT_EQ(Panel()->ListenStatus->text(), "Not listening.");
    // The port is free again: the same one can be had once more.
    TypeInto(FieldByLabel(Panel(), "Port"), QString::number(port));
    Click(ButtonByCaption(Panel(), "Listen"));
    EXPECT_TRUE(Panel()->Listening()) << Panel()->ListenStatus->text().toStdString();
    Click(ButtonByCaption(Panel(), "Stop"));

    const struct {
        const char *transport, *address, *port, *status;
    } cases[] = {
        {"UDP", "127.0.0.1", "abc", "Cannot listen: 'abc' is not a valid integer value"},
        {"UDP", "127.0.0.1", "65536", "Cannot listen: Range check error"},
        {"TCP", "127.0.0.300", "0", "Cannot listen: "},
        {"TLS", "127.0.0.1", "0", "Cannot listen: TLS server needs a certificate file and a key file"},
    };
    for (const auto &c : cases) {
        // The Transport field is a combo box found by its label. The case's transport is chosen by
        // its visible text.
        auto *box = qobject_cast<QComboBox *>(FieldByLabel(Panel(), "Transport"));
        box->setCurrentIndex(box->findText(c.transport));
        TypeInto(FieldByLabel(Panel(), "Address"), c.address);
        TypeInto(FieldByLabel(Panel(), "Port"), c.port);
        Click(ButtonByCaption(Panel(), "Listen"));
        // startsWith lets a case give just the start of the expected status.
        EXPECT_TRUE(Panel()->ListenStatus->text().startsWith(c.status)) << Panel()->ListenStatus->text().toStdString();
        EXPECT_FALSE(Panel()->Listening());
        // After each refusal the button still reads Listen, so the panel's state never flipped to
        // listening.
        EXPECT_EQ(Panel()->ListenButton->text(), "Listen");
    }
}

TEST(ReceivedMessageRows, NewestFirstAndBounded)
{
    ReceivedMessageModel model;
    ReceivedMessageDecoder decoder;
    // Inserts kMaxRows + 2 rows with n=0 first. Each goes on top, so the last one inserted ends up
    // at row 0.
    for (int i = 0; i < ReceivedMessageModel::kMaxRows + 2; ++i)
        model.InsertAtTop(RowOf(decoder.Decode("<13>Dec  6 10:58:48 h n=" + std::to_string(i), "127.0.0.1"), "t"));
    // The model is capped at kMaxRows, so the two surplus rows were dropped rather than added.
    ASSERT_EQ(model.Count(), ReceivedMessageModel::kMaxRows);
    EXPECT_EQ(model.Row(0).cells[ReceivedRow::kText], QString("n=%1").arg(ReceivedMessageModel::kMaxRows + 1));
    EXPECT_EQ(model.Row(model.Count() - 1).cells[ReceivedRow::kText], "n=2"); // the two oldest went
}

} // namespace
