// "SysLog Send": what reaches the wire, what is listed, what the status says.
#include "WindowDriver.h"

#include "app/SentListTexts.h"
#include "base/Clock.h"
#include "base/DateTime.h"
#include "syslog/IdSysLog.h"

namespace {

using SendOperation = MainWindowTest;

// "<PRI>Mmm dd hh:mm:ss host message": the priority and the message part.
std::string Priority(const std::string &datagram)
{
    // Returns the text up to and including the first '>'. With no '>', find gives npos, and npos +
    // 1 wraps to 0, so the result is empty.
    return datagram.substr(0, datagram.find('>') + 1);
}

bool EndsWith(const std::string &text, const std::string &tail)
{
    // The size check comes first so that the subtraction cannot wrap below zero.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(SendOperation, SendsOneDatagramAndListsItOnTop)
{
    // Fixes Clock::Now so that both the RFC 3164 timestamp, with its space-padded day "May  4",
    // and the row's caption can be predicted.
    Clock::ScopedFixedNow now(EncodeDate(2026, 5, 4) + EncodeTime(13, 14, 15, 0));
    SendToReceiver("hello collector", "Local Use Seven", "Emergency");

    const std::optional<std::string> datagram = receiver.ReceiveBytes();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(Priority(*datagram), "<184>"); // 23 * 8 + 0
    EXPECT_NE(datagram->find("May  4 13:14:15 "), std::string::npos) << *datagram;
    EXPECT_TRUE(EndsWith(*datagram, " hello collector")) << *datagram;

    EXPECT_EQ(Status(), "SysLog message sent.");
    ASSERT_EQ(Rows(), 1);
    // The caption is compared with TimeStampCaption of the same fixed clock, so it follows the
    // system locale.
    EXPECT_EQ(Cell(0, 0), TimeStampCaption(Clock::Now()));
    EXPECT_EQ(Cell(0, 1), "127.0.0.1");
    EXPECT_EQ(Cell(0, 2), "hello collector");
    EXPECT_EQ(Cell(0, 3), "Local Use Seven");
    EXPECT_EQ(Cell(0, 4), "Emergency");
    // The send leaves the client with what it wrote.
    EXPECT_EQ(window->IdSysLog->Port(), receiver.Port());
    EXPECT_EQ(window->IdSysLog->ReceiveTimeout(), 5000);
}

TEST_F(SendOperation, UnlistedNamesFallBackButAreListedAsTyped)
{
    const struct {
        const char *facility, *severity, *priority;
    } cases[] = {
        {"Syslogd", "Debug", "<47>"},          // 5 * 8 + 7
        {"syslogd", "debug", "<7>"},           // lower case is not a listed name
        {"Syslogd ", "Info", "<7>"},           // nor is a trailing blank
        {"Kernel", "", "<7>"},
        {"Local Use Seven", "Emergency", "<184>"},
        {"Mail System", "Informational", "<22>"},
    };
    // Each fallback case lands on "<7>", yet the cells list the facility and severity exactly as
    // typed. Cell row 0 is the newest send.
    for (const auto &c : cases) {
        SendToReceiver("x", c.facility, c.severity);
        const std::optional<std::string> datagram = receiver.ReceiveBytes();
        ASSERT_TRUE(datagram) << c.facility << "/" << c.severity;
        EXPECT_EQ(Priority(*datagram), c.priority) << c.facility << "/" << c.severity;
        EXPECT_EQ(Cell(0, 3), c.facility);
        EXPECT_EQ(Cell(0, 4), c.severity);
    }
}

TEST_F(SendOperation, PortTextsThatConvert)
{
    // The hex form comes out in lower case. A leading blank, "$", "0x" and "+" are all accepted as
    // port prefixes.
    const QString hex = QString::number(receiver.Port(), 16);
    for (const QString &port : {" " + QString::number(receiver.Port()), "$" + hex, "0x" + hex, "+" + QString::number(receiver.Port())}) {
        TypeInto(Field("Port"), port);
        Click(Button("SysLog Send"));
        EXPECT_TRUE(receiver.ReceiveBytes()) << port.toStdString();
        EXPECT_EQ(Status(), "SysLog message sent.") << port.toStdString();
    }
    // Four accepted sends give four rows.
    EXPECT_EQ(Rows(), 4);
}

TEST_F(SendOperation, FailuresShowTheirMessageAndAddNoRow)
{
    const struct {
        const char *host, *port, *status;
    } cases[] = {
        {"127.0.0.1", "abc", "Sending SysLog Error : 'abc' is not a valid integer value"},
        {"127.0.0.1", "", "Sending SysLog Error : '' is not a valid integer value"},
        {"127.0.0.1", "514 ", "Sending SysLog Error : '514 ' is not a valid integer value"},
        {"127.0.0.1", "99999999999", "Sending SysLog Error : '99999999999' is not a valid integer value"},
        {"127.0.0.1", "65536", "Sending SysLog Error : Range check error"},
        {"127.0.0.1", "-1", "Sending SysLog Error : Range check error"},
        {"nonexistent.invalid", "9", "Sending SysLog Error : Socket Error # 11001\r\nHost not found."},
    };
    // 99999999999 does not convert at all. 65536 and -1 convert but fail the range check, so they
    // get a different message.
    for (const auto &c : cases) {
        TypeInto(Field("IP"), c.host);
        TypeInto(Field("Port"), c.port);
        TypeInto(Field("Message"), "never sent");
        Click(Button("SysLog Send"));
        EXPECT_EQ(Status(), c.status) << c.host << ":" << c.port;
        // A failed send adds no row, whether it failed on conversion, range or lookup.
        EXPECT_EQ(Rows(), 0) << c.host << ":" << c.port;
    }
    // The window stays usable: the next send goes out.
    SendToReceiver("after the failures");
    EXPECT_TRUE(receiver.ReceiveBytes());
    EXPECT_EQ(Rows(), 1);
}

TEST_F(SendOperation, MultiLineMessagesKeepTheirCrLf)
{
    SendToReceiver("first line\nsecond line");
    const std::optional<std::string> datagram = receiver.ReceiveBytes();
    ASSERT_TRUE(datagram);
    EXPECT_NE(datagram->find("first line"), std::string::npos);
    EXPECT_NE(datagram->find("second line"), std::string::npos);
    // A typed LF shows as CR LF in the list cell.
    EXPECT_EQ(Cell(0, 2), "first line\r\nsecond line");
}

TEST_F(SendOperation, AnEmptyMessageIsSentAndListed)
{
    SendToReceiver("");
    EXPECT_TRUE(receiver.ReceiveBytes());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 2), "");
}

TEST_F(SendOperation, AtMidnightTheCaptionIsTheDateAlone)
{
    Clock::ScopedFixedNow midnight(EncodeDate(2026, 1, 2));
    SendToReceiver("midnight");
    ASSERT_TRUE(receiver.ReceiveBytes());
    // The caption follows the system locale, so the expected date is built with that same locale.
    const QLocale locale = QLocale::system();
    EXPECT_EQ(Cell(0, 0), locale.toString(QDate(2026, 1, 2), locale.dateFormat(QLocale::ShortFormat)));
}

TEST_F(SendOperation, TheStatusPanelShowsTheWholeMessageOnOneLine)
{
    TypeInto(Field("IP"), "nonexistent.invalid");
    TypeInto(Field("Port"), "9");
    Click(Button("SysLog Send"));
    // processEvents lets the status bar lay out again, so the widths below reflect the new text.
    QApplication::processEvents();

    QLabel *panel = window->TntStatusBar->PanelLabel(0);
    EXPECT_EQ(Status(), "Sending SysLog Error : Socket Error # 11001\r\nHost not found.");
    // The label shows the CR LF of the status as a single space, while Status() keeps the CR LF.
    EXPECT_EQ(panel->text(), "Sending SysLog Error : Socket Error # 11001 Host not found.");
    // The panel is wide enough for its whole text but narrower than the window.
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_LT(panel->width(), window->width());

    TypeInto(Field("IP"), "127.0.0.1");
    TypeInto(Field("Port"), QString::number(receiver.Port()));
    Click(Button("SysLog Send"));
    QApplication::processEvents();
    // After a short success message, the first panel stays at least 50 pixels wide.
    EXPECT_GE(panel->width(), 50);
    // With the default options, the second panel is empty.
    EXPECT_EQ(window->TntStatusBar->PanelText(1), "");
}

} // namespace
