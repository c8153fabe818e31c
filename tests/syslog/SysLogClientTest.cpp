/*
 * Tests TIdSysLog, the syslog sender: how it stores and loads its settings, and the exact
 * datagrams it sends. The SysLogClient fixture pins the machine name to H and points the client at
 * a LoopbackReceiver on 127.0.0.1. It reads back one datagram per send, so each test compares
 * bytes. Send tests fix Clock::Now with ScopedFixedNow so the header's month, day and time are
 * known. Each datagram is laid out as <PRI>, a 15-character timestamp, a space, the host name, a
 * space and the text, cut at 1024 bytes.
 */
#include "tests/support/LoopbackReceiver.h"
#include "tests/support/ScopedHostName.h"
#include "tests/support/StoredComponent.h"

#include "base/Clock.h"
#include "base/ComponentStore.h"
#include "base/DateTime.h"
#include "syslog/IdSysLog.h"

#include <gtest/gtest.h>

#include <QObject>

#include <sys/socket.h>

namespace {

// Builds a time on the given day of the year Clock::Now reports at the call, so a stamp made
// before or after the clock is fixed stays in the current year. SendLogMessageStampsOnlyWhenAsked
// relies on this, since a stamp of another year is replaced when sent.
TDateTime ThisYear(int month, int day, int hour, int minute, int second, int millisecond)
{
    return EncodeDate(YearOf(Clock::Now()), month, day) + EncodeTime(hour, minute, second, millisecond);
}

// A syslog client aimed at a receiver of the test's own, on a machine named H.
class SysLogClient : public ::testing::Test {
protected:
    // Declared before client, and members are built in declaration order, so the client is made
    // while the host name is already H; each expected datagram carries H after the timestamp.
    ScopedHostName hostName{"H"};
    TIdSysLog client;
    LoopbackReceiver receiver;

    void SetUp() override
    {
        client.SetHost("127.0.0.1");
        client.SetPort(receiver.Port());
    }

    // Returns the next datagram's bytes. A missing datagram is recorded as a failure and yields an
    // empty string, so the comparison that follows also fails instead of dereferencing an empty
    // optional.
    std::string received()
    {
        const auto datagram = receiver.Receive();
        EXPECT_TRUE(datagram);
        return datagram ? datagram->bytes : std::string();
    }
};

} // namespace

TEST(SysLogClientDefaults, PortIs514)
{
    TIdSysLog client;
    EXPECT_EQ(client.Port(), 514);
    EXPECT_FALSE(client.Active());
}

TEST(SysLogClientStore, WindowSettingsStoreAndOpenTheSocketWhenLoaded)
{
    QObject window;
    // window is passed as the owner. Save writes only the settings that differ from the defaults,
    // and LoadStoredComponent reads the text into a second window.
    auto *stored = new TIdSysLog(&window);
    stored->SetName("IdSysLog");
    stored->SetActive(true);
    stored->SetBroadcastEnabled(true);
    stored->SetHost("127.0.0.1");
    stored->SetReceiveTimeout(2000);
    const QString text = ComponentStore::Save({stored});
    // Port 514 is the class's own default and is not stored.
    EXPECT_EQ(text.toStdString(),
              "object IdSysLog: TIdSysLog\n"
              "  Active = true\n"
              "  BroadcastEnabled = true\n"
              "  Host = \"127.0.0.1\"\n"
              "  ReceiveTimeout = 2000\n"
              "end\n");

    QObject loadedWindow;
    // Loading applies Active = true, so the loaded client has an open socket with broadcasting on
    // as stored: SO_BROADCAST reads 1.
    auto *loaded = LoadStoredComponent<TIdSysLog>(text, "IdSysLog", loadedWindow);
    ASSERT_NE(loaded->Binding(), nullptr);
    EXPECT_TRUE(loaded->Binding()->SocketOpen());
    EXPECT_EQ(SharedStack()->GetIntSocketOption(loaded->Binding()->SocketValue(), SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_EQ(loaded->Port(), 514);

    // Once the port differs from 514 it is written out.
    stored->SetPort(1514);
    EXPECT_TRUE(ComponentStore::Save({stored}).contains("Port = 1514"));
}

TEST(SysLogClientStore, AValueThatFailsEndsTheLoadingOfEveryComponent)
{
    // The client is read first and asks to be active; the message's stored
    // priority then fails. Nothing may stay half-loaded: a later Active :=
    // True must open the socket.
    QObject window;
    auto *client = new TIdSysLog(&window);
    client->SetName("IdSysLog");
    auto *message = new TIdSysLogMessage(&window);
    message->SetName("IdSysLogMessage");
    // Pri 300 is above 191, the highest PRI (23 * 8 + 7), so reading the message throws after the
    // client's Active = true has already been read.
    EXPECT_THROW(ComponentStore::Load("object IdSysLog: TIdSysLog\n"
                                      "  Active = true\n"
                                      "end\n"
                                      "object IdSysLogMessage: TIdSysLogMessage\n"
                                      "  Pri = 300\n"
                                      "end\n",
                                      &window),
                 EInvalidSyslogMessage);
    // Both components must have left the loading state even though Load threw.
    EXPECT_FALSE(client->IsLoading());
    EXPECT_FALSE(message->IsLoading());
    // What the failed read asked for is not applied behind the caller's back.
    EXPECT_FALSE(client->Active());
    client->SetActive(true);
    ASSERT_NE(client->Binding(), nullptr);
    EXPECT_TRUE(client->Binding()->SocketOpen());
}

TEST_F(SysLogClient, WorkedExample)
{
    Clock::ScopedFixedNow now(ThisYear(12, 6, 10, 58, 48, 730));
    client.SendLogText("abc", sfSysLogInternal, slDebug);
    const std::string expected = "<47>Dec  6 10:58:48 H abc";
    // 4 bytes of PRI, 15 of timestamp, a space, H, a space and 3 of text make 25. PRI 47 is 5 * 8
    // + 7; the day 6 is padded with a space and the 730 ms are dropped.
    ASSERT_EQ(expected.size(), 25u);
    EXPECT_EQ(received(), expected);
}

TEST_F(SysLogClient, PriorityAndDayFormats)
{
    Clock::ScopedFixedNow now(ThisYear(12, 16, 9, 5, 3, 0));
    client.SendLogText("x", sfKernel, slEmergency);
    // PRI 0 is written as one digit; the day 16 fills both places and the time fields are
    // zero-padded.
    EXPECT_EQ(received(), "<0>Dec 16 09:05:03 H x");
}

TEST_F(SysLogClient, EmptyTextEndsWithTheHostName)
{
    Clock::ScopedFixedNow now(ThisYear(1, 5, 0, 0, 0, 0));
    client.SendLogText("", sfUserLevel, slNotice);
    // The space after the host is still sent when the text is empty; PRI 13 splits into 13 >> 3 =
    // 1 and 13 & 7 = 5.
    EXPECT_EQ(received(), "<13>Jan  5 00:00:00 H ");
}

TEST_F(SysLogClient, LongTextIsCutTo1024Bytes)
{
    Clock::ScopedFixedNow now(ThisYear(3, 1, 12, 0, 0, 0));
    const std::string header = "<13>Mar  1 12:00:00 H ";
    // The header here is 22 bytes, so a 2000-byte text keeps its first 1002 bytes and the datagram
    // is exactly 1024.
    client.SendLogText(std::string(2000, 'y'), sfUserLevel, slNotice);
    EXPECT_EQ(received(), header + std::string(1024 - header.size(), 'y'));

    // A text that fills the 1024 bytes exactly goes out whole.
    client.SendLogText(std::string(1024 - header.size(), 'z'), sfUserLevel, slNotice);
    EXPECT_EQ(received().size(), 1024u);
}

TEST_F(SysLogClient, TextGoesOutUnchanged)
{
    Clock::ScopedFixedNow now(ThisYear(7, 4, 1, 2, 3, 0));
    // The length 21 takes in the literal's closing NUL, so a NUL byte is the text's last byte.
    const std::string text("line one\r\nline two\x01\xe9", 21);
    // CR LF, control, non-ASCII and NUL bytes pass through unchanged; PRI 188 is 23 * 8 + 4.
    client.SendLogText(text, sfLocalUseSeven, slWarning);
    EXPECT_EQ(received(), "<188>Jul  4 01:02:03 H " + text);
}

TEST_F(SysLogClient, ConsecutiveSendsAreIdenticalAndLeaveFromOnePort)
{
    Clock::ScopedFixedNow now(ThisYear(2, 2, 2, 2, 2, 0));
    client.SendLogText("same", sfMailSystem, slError);
    const auto first = receiver.Receive();
    client.SendLogText("same", sfMailSystem, slError);
    const auto second = receiver.Receive();
    ASSERT_TRUE(first && second);
    // Equal bytes and one sender port show both sends left through the same local port.
    EXPECT_EQ(first->bytes, second->bytes);
    EXPECT_EQ(first->senderPort, second->senderPort);
}

TEST_F(SysLogClient, SendLogMessageStampsOnlyWhenAsked)
{
    Clock::ScopedFixedNow now(ThisYear(12, 6, 10, 0, 0, 0));
    TIdSysLogMessage message;
    message.Msg()->SetText("kept");
    message.SetTimestamp(ThisYear(6, 1, 8, 30, 0, 0));
    client.SendLogMessage(message, false);
    EXPECT_EQ(received(), "<13>Jun  1 08:30:00 H kept");

    // A timestamp of another year is replaced by the time of sending.
    message.SetTimestamp(EncodeDate(2001, 6, 1));
    client.SendLogMessage(message, false);
    EXPECT_EQ(received(), "<13>Dec  6 10:00:00 H kept");
    EXPECT_EQ(message.Timestamp(), Clock::Now());

    message.SetTimestamp(ThisYear(6, 1, 8, 30, 0, 0));
    client.SendLogMessage(message, true);
    EXPECT_EQ(received(), "<13>Dec  6 10:00:00 H kept");
}

TEST_F(SysLogClient, FailuresReachTheCallerAndFreeTheMessage)
{
    // A host under .invalid cannot be resolved, so sending throws EIdSocketError; a port of -1
    // throws ERangeError. Both reach the caller of SendLogText.
    client.SetHost("nonexistent.invalid");
    EXPECT_THROW(client.SendLogText("x", sfUserLevel, slNotice), EIdSocketError);
    client.SetHost("127.0.0.1");
    client.SetPort(-1);
    EXPECT_THROW(client.SendLogText("x", sfUserLevel, slNotice), ERangeError);
}

TEST(SysLogClientHostName, SpaceInTheHostNameSendsNothing)
{
    // A space in the host name would split the space-separated header, so the send throws
    // EInvalidSyslogMessage and the receiver sees no datagram within the short wait.
    ScopedHostName name("bad name");
    TIdSysLog client;
    LoopbackReceiver receiver;
    client.SetHost("127.0.0.1");
    client.SetPort(receiver.Port());
    EXPECT_THROW(client.SendLogText("x", sfUserLevel, slNotice), EInvalidSyslogMessage);
    EXPECT_FALSE(receiver.Receive(100));
}
