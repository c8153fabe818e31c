// Sends under the send options: the Preview shows exactly the bytes that then
// reach a loopback socket of the test's own (UDP and TCP, RFC 3164 and
// RFC 5424), the default options keep the plain send byte for byte, and a
// TCP peer that refuses, never accepts or never reads is reported in the
// status bar while the window goes on taking events.
#include "WindowDriver.h"

#include "app/OptionSender.h"
#include "app/PreviewPanel.h"
#include "app/SendOptionsDialog.h"
#include "base/Clock.h"
#include "base/DateTime.h"
#include "syslog/IdSysLog.h"
#include "tests/support/RawTcpServer.h"
#include "tests/support/ScopedHostName.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

#include <unistd.h>

namespace {

class OptionSend : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TypeInto(Field("IP"), "127.0.0.1");
    }

    void Use(const SendOptions &options)
    {
        window->ApplySendOptions(options);
        // Reading the options back makes sure no test runs under options the window altered on the
        // way in.
        ASSERT_EQ(window->SendOptionsInUse(), options);
    }

    // The bytes the Preview's hex dump shows.
    QByteArray PreviewBytes()
    {
        // Triggers the action only when it is unchecked, since triggering a checked action would
        // hide the Preview again.
        if (!window->ActionViewPreview->isChecked())
            window->ActionViewPreview->trigger();
        QByteArray bytes;
        // Each dump line starts with an offset followed by two spaces. The next 49 characters hold
        // the hex columns, and fromHex skips the spaces between them.
        for (const QString &line : window->Preview()->PreviewHex->toPlainText().split(u'\n', Qt::SkipEmptyParts))
            bytes += QByteArray::fromHex(line.mid(line.indexOf(QStringLiteral("  ")) + 2, 49).toLatin1());
        return bytes;
    }

    // Waits (running the event loop) until the status says something new.
    QString NextStatus(int limitMs = 10000)
    {
        // If nothing changes within the limit, the unchanged status is returned, so the caller's
        // comparison shows what it still was.
        const QString before = Status();
        (void)QTest::qWaitFor([&] { return Status() != before; }, limitMs);
        return Status();
    }

    // Pins the host name to H, which is why every expected header reads " H ".
    ScopedHostName host{"H"};
};

// Sets only transport, framing and format, leaving everything else at its default. Framing affects
// only the TCP cases.
SendOptions With(SendTransport transport, SyslogFormat format, StreamFraming framing = StreamFraming::OctetCounting)
{
    SendOptions options;
    options.transport = transport;
    options.framing = framing;
    options.message.format = format;
    return options;
}

TEST_F(OptionSend, ThePreviewShowsTheBytesThatReachTheWire)
{
    // A fixed clock makes the timestamps predictable. RFC 3164 pads a one-digit day with a space,
    // giving "May  4".
    Clock::ScopedFixedNow now(EncodeDate(2026, 5, 4) + EncodeTime(13, 14, 15, 0));
    SendOptions tagged;
    tagged.message.appName = "app";
    tagged.message.procId = "42";
    SendOptions rfc5424Fields = With(SendTransport::Udp, SyslogFormat::kRfc5424);
    rfc5424Fields.message = {SyslogFormat::kRfc5424, "app", "42", "ID7", R"([a@32473 k="v\]"])"};
    SendOptions tcp5424 = With(SendTransport::Tcp, SyslogFormat::kRfc5424, StreamFraming::NonTransparent);
    tcp5424.message.appName = "app";
    const struct {
        const char *name;
        SendOptions options;
        QString text;
        const char *wireStart; // the bytes begin so
    } cases[] = {
        {"UDP, RFC 3164 (the defaults)", SendOptions(), "hello", "<47>May  4 13:14:15 H hello"},
        {"UDP, RFC 3164 with a TAG", tagged, "hello", "<47>May  4 13:14:15 H app[42]: hello"},
        {"UDP, RFC 3164 cut at 1024 bytes", tagged, QString(1100, u'x'), "<47>May  4 13:14:15 H app[42]: xxx"},
        {"UDP, RFC 5424", rfc5424Fields, "hello", "<47>1 2026-05-04T13:14:15.000000"},
        {"TCP octet counting, RFC 3164", With(SendTransport::Tcp, SyslogFormat::kRfc3164), "two\nlines",
         "32 <47>May  4 13:14:15 H two\r\nlines"},
        {"TCP LF, RFC 5424", tcp5424, "hello", "<47>1 2026-05-04T13:14:15.000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.options);
        RawTcpServer server;
        // A stream case gets a fresh RawTcpServer each time round, while a datagram case uses the
        // fixture's receiver.
        TypeInto(Field("Port"), QString::number(c.options.IsStream() ? server.Port() : receiver.Port()));
        window->MemoMsg->setPlainText(c.text);
        const QByteArray preview = PreviewBytes();
        // The Preview is read before the send, so the comparison below ties what was shown to what
        // actually arrived.
        ASSERT_TRUE(preview.startsWith(c.wireStart)) << preview.toStdString();
        const int rowsBefore = Rows();

        Click(Button("SysLog Send"));
        std::string received;
        if (c.options.IsStream()) {
            const int client = server.Accept();
            ASSERT_GE(client, 0);
            received = RawTcpServer::Read(client, size_t(preview.size()));
            ::close(client);
        } else {
            received = receiver.ReceiveBytes().value_or("");
        }
        EXPECT_EQ(QByteArray::fromStdString(received), preview);
        // The new row appears through the event loop, so the test waits for it instead of counting
        // at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == rowsBefore + 1; }, 5000));
        EXPECT_EQ(Status(), "SysLog message sent.");
        // Row 0 holds the text just sent, since this check passes on every round of the loop.
        EXPECT_EQ(Cell(0, 2), window->MemoText());
    }
    // As text, line breaks and the LF framing show as their pictures.
    Use(With(SendTransport::Tcp, SyslogFormat::kRfc3164, StreamFraming::NonTransparent));
    window->MemoMsg->setPlainText("a\nb");
    PreviewBytes();
    // The message's line break goes out as CR LF, shown as ␍␊ before a real newline. The LF
    // framing then shows as a trailing ␊.
    EXPECT_EQ(window->Preview()->PreviewText->toPlainText(), "<47>May  4 13:14:15 H a\u240d\u240a\nb\u240a\n");
    EXPECT_TRUE(window->Preview()->PreviewSummary->text().contains("framed with an LF at the end"));
    // The cut is named beside the bytes.
    Use(tagged);
    window->MemoMsg->setPlainText(QString(1100, u'x'));
    PreviewBytes();
    // The header "<47>May  4 13:14:15 H app[42]: " is 31 bytes, so 993 x's fit in 1024, and 1100 -
    // 993 leaves 107 unsent.
    EXPECT_EQ(window->Preview()->PreviewCut->text(), "Cut at 1024 bytes: the last 107 bytes of the text are not sent.");
}

TEST_F(OptionSend, RestoredDefaultsSendThePlainDatagramAgain)
{
    Clock::ScopedFixedNow now(EncodeDate(2026, 5, 4) + EncodeTime(13, 14, 15, 0));
    SendOptions changed = With(SendTransport::Tcp, SyslogFormat::kRfc5424);
    changed.ipVersion = IPVersionChoice::Automatic;
    changed.message.appName = "app";
    Use(changed);
    // The second status panel names the non-default choices, separated by middle dots. It is empty
    // under the defaults, as checked further down.
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "TCP \u00b7 RFC 5424 \u00b7 IPv4/IPv6");

    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
    auto *dialog = window->findChild<SendOptionsDialog *>();
    ASSERT_NE(dialog, nullptr);
    Click(dialog->OptionsButtons->button(QDialogButtonBox::RestoreDefaults));
    Click(dialog->OptionsButtons->button(QDialogButtonBox::Ok));
    EXPECT_EQ(window->SendOptionsInUse(), SendOptions());
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "");

    SendToReceiver("hello", "Local Use Seven", "Emergency");
    // Priority 184 is facility 23 times 8 plus severity 0, the standard syslog reckoning for Local
    // Use Seven and Emergency.
    EXPECT_EQ(receiver.ReceiveBytes(), "<184>May  4 13:14:15 H hello");
    // The syslog client's port matching the receiver's shows that default options go through that
    // client and not through the option sender.
    EXPECT_EQ(window->IdSysLog->Port(), receiver.Port()); // the syslog client sent it
    EXPECT_EQ(Status(), "SysLog message sent.");
    EXPECT_EQ(Rows(), 1);
}

TEST_F(OptionSend, OneConnectionCarriesSendAfterSend)
{
    Use(With(SendTransport::Tcp, SyslogFormat::kRfc3164, StreamFraming::NonTransparent));
    RawTcpServer server;
    TypeInto(Field("Port"), QString::number(server.Port()));
    // All three sends happen before the server accepts, so the messages wait on one connection
    // until it is read.
    for (const char *text : {"one", "two", "three"}) {
        TypeInto(Field("Message"), text);
        Click(Button("SysLog Send"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 3; }, 5000));
    const int client = server.Accept();
    ASSERT_GE(client, 0);
    std::string bytes;
    (void)QTest::qWaitFor([&] {
        bytes += RawTcpServer::Read(client, 1 << 16, 50);
        return std::count(bytes.begin(), bytes.end(), '\n') == 3;
    }, 5000);
    EXPECT_NE(bytes.find(" one\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(" three\n"), std::string::npos) << bytes;
    // Accept(200) returning -1 means no second connection was opened within 200 ms.
    EXPECT_EQ(server.Accept(200), -1); // no second connection
    ::close(client);
}

TEST_F(OptionSend, ARefusedConnectionIsReportedAndListsNothing)
{
    Use(With(SendTransport::Tcp, SyslogFormat::kRfc3164));
    TypeInto(Field("Port"), QString::number(ClosedLoopbackPort()));
    Click(Button("SysLog Send"));
    EXPECT_EQ(NextStatus(), "Sending SysLog Error : Socket Error # 10061\r\nConnection refused.");
    EXPECT_EQ(Rows(), 0);
    // A port text that does not convert fails at once, as in the plain send.
    TypeInto(Field("Port"), "abc");
    Click(Button("SysLog Send"));
    // The port text fails to convert before any connecting starts, so the status is checked at
    // once without NextStatus.
    EXPECT_EQ(Status(), "Sending SysLog Error : 'abc' is not a valid integer value");
}

// Records the longest the event loop went without running a 10 ms timer.
class EventLoopWatch {
public:
    // Each tick of the 10 ms timer records the time since the previous tick, so the largest gap is
    // the longest stall of the event loop.
    EventLoopWatch()
    {
        since_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.restart());
        });
        timer_.start(10);
    }
    qint64 LongestGapMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

TEST_F(OptionSend, APeerThatNeverAcceptsFailsInBoundedTimeWithoutFreezingTheWindow)
{
    // Backlog 0 with one connection waiting: the system takes no more, so a
    // new connect waits until the sender's 5-second limit.
    RawTcpServer server(false, 0);
    // This connection takes the only backlog place, so the sender's connect stays pending.
    const int waiting = ConnectRaw(server.Port());
    Use(With(SendTransport::Tcp, SyslogFormat::kRfc3164));
    TypeInto(Field("Port"), QString::number(server.Port()));

    EventLoopWatch watch;
    QElapsedTimer click;
    click.start();
    Click(Button("SysLog Send"));
    // The click returns in under a second, so connecting does not block the click handler.
    EXPECT_LT(click.elapsed(), 1000);
    const QString status = NextStatus(15000);
    EXPECT_TRUE(status.startsWith("Sending SysLog Error : connect to 127.0.0.1:")) << status.toStdString();
    EXPECT_TRUE(status.endsWith("timed out after 5000 ms")) << status.toStdString();
    EXPECT_EQ(Rows(), 0);
    // Generous for sanitizer builds; the 100 ms goal is measured by
    // bench/autosender-soak.sh with tcp.
    EXPECT_LT(watch.LongestGapMs(), 1000);
    ::close(waiting);
}

TEST_F(OptionSend, APeerThatNeverReadsMakesTheAutoSenderSkipTicksNotQueueThem)
{
    // A small receive buffer: the connection fills after a few messages.
    RawTcpServer server(false, 16, 4096);
    SendOptions options = With(SendTransport::Tcp, SyslogFormat::kRfc5424);
    Use(options);
    TypeInto(Field("Port"), QString::number(server.Port()));
    window->MemoMsg->setPlainText(QString(60000, u'x'));
    TypeInto(Field("Interval"), "1");

    // Each Finished signal carries a failure text as its second argument, empty on success, so the
    // last non-empty one is the failure.
    QSignalSpy results(window->findChild<OptionSender *>(), &OptionSender::Finished);
    EventLoopWatch watch;
    Click(Button("Start"));
    int client = -1; // accepted, never read
    // Accept(0) polls without waiting, and the loop runs until the sender's connection shows up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (client = server.Accept(0)) >= 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AutoSenderCounts().failed >= 1; }, 60000));
    Click(Button("Stop"));
    QString failure;
    for (const QList<QVariant> &result : results)
        if (!result.at(1).toString().isEmpty())
            failure = result.at(1).toString();
    EXPECT_TRUE(failure.startsWith("send to 127.0.0.1:")) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith("timed out after 5000 ms")) << failure.toStdString();
    const AutoSenderTally &tally = window->AutoSenderCounts();
    EXPECT_GE(tally.failed, 1);
    // Ticks that fall during the blocked write are counted as skipped and are not queued, so a
    // long block yields many skips.
    EXPECT_GT(tally.skipped, 100); // ticks during the blocked write, none queued
    EXPECT_EQ(window->AutoSenderTallyLabel->text(), tally.Text());
    // Only messages actually sent are listed as rows.
    EXPECT_EQ(Rows(), tally.sent);
    EXPECT_LT(watch.LongestGapMs(), 1000);
    ::close(client);
}

} // namespace
