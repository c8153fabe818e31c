// End to end: syslog datagrams from TIdSysLog, read by a real rsyslogd.

#include "NetTestSupport.h"
#include "RsyslogCollector.h"

#include "base/Clock.h"
#include "base/DateTime.h"
#include "syslog/IdSysLog.h"

#include <chrono>
#include <thread>

namespace {

// Builds a time in the current year from Clock::Now. The expected timestamps carry no year.
TDateTime thisYear(int month, int day, int hour, int minute, int second)
{
    return EncodeDate(YearOf(Clock::Now()), month, day) + EncodeTime(hour, minute, second, 0);
}

class SysLogCollector : public ::testing::Test {
protected:
    // Declared before client, so the host name is in place before the client is built.
    ScopedHostName hostName{"tidemark-ci"};
    RsyslogCollector collector;
    TIdSysLog client;

    void SetUp() override
    {
        // An assertion failure in SetUp ends the test before anything is sent.
        ASSERT_TRUE(collector.Running()) << "rsyslogd could not be started";
        client.SetHost("127.0.0.1");
        client.SetPort(collector.Port());
        client.SetActive(true);
        waitUntilListening();
    }

    // The daemon opens its port shortly after it starts: probe until one
    // probe has been read, within a bounded time.
    void waitUntilListening()
    {
        // Sends up to 100 probes, waiting for each through WaitForEntries(1, 100). It returns at
        // the first one the collector has written.
        for (int attempt = 0; attempt < 100; ++attempt) {
            client.SendLogText("probe", sfUserLevel, slDebug);
            if (!collector.WaitForEntries(1, 100).empty())
                return;
        }
        // The fatal failure ends SetUp, and gtest then skips the test body.
        FAIL() << "the collector read nothing; its output:\n" << collector.DaemonOutput();
    }

    // The entries of the messages sent after the probes, once count of them
    // are written or 10 seconds have passed.
    std::vector<RsyslogCollector::Entry> waitForMessages(size_t count)
    {
        std::vector<RsyslogCollector::Entry> messages;
        // Each attempt takes every entry written so far and drops the probes. 500 attempts with 20
        // ms pauses give the 10 seconds.
        for (int attempt = 0; attempt < 500 && messages.size() < count; ++attempt) {
            messages.clear();
            for (auto &entry : collector.WaitForEntries(0, 0))
                if (entry.text != "probe")
                    messages.push_back(std::move(entry));
            if (messages.size() < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return messages;
    }
};

} // namespace

TEST_F(SysLogCollector, CollectorReadsWhatWasSent)
{
    // A fixed clock makes the timestamp known in advance.
    Clock::ScopedFixedNow now(thisYear(12, 6, 10, 58, 48));
    const std::string longText(2000, 'y');
    client.SendLogText("abc", sfSysLogInternal, slDebug);
    client.SendLogText("app[42]: first line\r\nsecond line", sfLocalUseThree, slError);
    client.SendLogText(longText, sfKernel, slEmergency);

    const auto entries = waitForMessages(3);
    ASSERT_EQ(entries.size(), 3u) << collector.DaemonOutput();

    // pri is facility * 8 + severity: 5 * 8 + 7 = 47.
    EXPECT_EQ(entries[0].pri, 47);
    EXPECT_EQ(entries[0].facility, 5);
    EXPECT_EQ(entries[0].severity, 7);
    EXPECT_EQ(entries[0].timestamp, "Dec  6 10:58:48");
    EXPECT_EQ(entries[0].hostname, "tidemark-ci");
    EXPECT_EQ(entries[0].text, "abc");

    // 19 * 8 + 3 = 155.
    EXPECT_EQ(entries[1].pri, 19 * 8 + 3);
    EXPECT_EQ(entries[1].facility, 19);
    EXPECT_EQ(entries[1].severity, 3);
    EXPECT_EQ(entries[1].hostname, "tidemark-ci");
    // The CR LF inside the text arrives unchanged.
    EXPECT_EQ(entries[1].text, "app[42]: first line\r\nsecond line");

    // Cut so that the whole datagram is 1024 bytes: "<0>", the 15-character
    // timestamp, the host name and two spaces come before the text.
    const std::string header = "<0>Dec  6 10:58:48 tidemark-ci ";
    // Both the kernel facility and the emergency severity are 0, so pri is 0.
    EXPECT_EQ(entries[2].pri, 0);
    EXPECT_EQ(entries[2].timestamp, "Dec  6 10:58:48");
    // The header is 3 + 15 + 1 + 11 + 1 = 31 bytes, so 993 of the 2000 bytes of text remain.
    EXPECT_EQ(entries[2].text, longText.substr(0, 1024 - header.size()));
}

TEST_F(SysLogCollector, DayBelowTenAndEveryFacility)
{
    // January 5, 09:05:03, a day below ten.
    Clock::ScopedFixedNow now(thisYear(1, 5, 9, 5, 3));
    // Facilities 0 to 23, with the severity cycling through 0 to 7.
    for (int facility = 0; facility < 24; ++facility)
        client.SendLogText("facility " + std::to_string(facility), static_cast<TIdSyslogFacility>(facility), static_cast<TIdSyslogSeverity>(facility % 8));

    const auto entries = waitForMessages(24);
    ASSERT_EQ(entries.size(), 24u) << collector.DaemonOutput();
    for (int facility = 0; facility < 24; ++facility) {
        // Entries come in the order they were sent.
        const auto &entry = entries[static_cast<size_t>(facility)];
        EXPECT_EQ(entry.facility, facility);
        EXPECT_EQ(entry.severity, facility % 8);
        // The day is padded with a blank to two characters, and the time fields are padded with
        // zeros.
        EXPECT_EQ(entry.timestamp, "Jan  5 09:05:03");
        EXPECT_EQ(entry.text, "facility " + std::to_string(facility));
    }
}
