// End to end: syslog datagrams from TIdSysLog, read by a real collector
// (rsyslogd or syslog-ng, whichever this machine has; see SyslogCollector.h).

#include "SyslogCollector.h"
#include "SyslogTestSupport.h"

#include "syslog/IdSysLog.h"

namespace {

// Builds a time, without milliseconds, on the given day of the year Clock::Now reports when
// called.
TDateTime ThisYear(int month, int day, int hour, int minute, int second)
{
    return At(YearOf(Clock::Now()), month, day, hour, minute, second);
}

class SysLogCollector : public ::testing::Test {
protected:
    // Named before the client exists: the client's stack captures the name.
    ScopedHostName hostName_{"tidemark-ci"};
    SyslogCollector collector;
    TIdSysLog client;

    void SetUp() override
    {
        // Each of these checks prints the daemon's own output on failure, to show why it did not
        // start or listen.
        ASSERT_TRUE(collector.Running()) << collector.DaemonOutput().toStdString();
        // Records in the test report which collector program ran, since either may be in use.
        RecordProperty("collector", collector.Program().description.toStdString());
        // A datagram sent before the collector has bound its port could go unread, so the client
        // is pointed at it and activated only once it listens.
        ASSERT_TRUE(collector.WaitUntilListening()) << collector.DaemonOutput().toStdString();
        client.SetHost("127.0.0.1");
        client.SetPort(collector.Port());
        client.SetActive(true);
    }

    // The entries once count of them are written, or after 10 seconds.
    std::vector<SyslogCollector::Entry> WaitForMessages(size_t count) const
    {
        return collector.WaitForEntries(count, 10000);
    }
};

} // namespace

TEST_F(SysLogCollector, CollectorReadsWhatWasSent)
{
    Clock::ScopedFixedNow now(ThisYear(12, 6, 10, 58, 48));
    const std::string longText(2000, 'y');
    client.SendLogText("abc", sfSysLogInternal, slDebug);
    client.SendLogText("app[42]: first line\r\nsecond line", sfLocalUseThree, slError);
    client.SendLogText(longText, sfKernel, slEmergency);

    // All three datagrams must be written, and the entries come back in the order sent.
    const auto entries = WaitForMessages(3);
    ASSERT_EQ(entries.size(), 3u) << collector.DaemonOutput().toStdString();

    EXPECT_EQ(entries[0].pri, 47);
    EXPECT_EQ(entries[0].facility, 5);
    EXPECT_EQ(entries[0].severity, 7);
    EXPECT_EQ(entries[0].timestamp, "Dec  6 10:58:48");
    EXPECT_EQ(entries[0].hostname, "tidemark-ci");
    EXPECT_EQ(entries[0].text, "abc");

    // Facility 19 and severity 3 give PRI 155.
    EXPECT_EQ(entries[1].pri, 19 * 8 + 3);
    EXPECT_EQ(entries[1].facility, 19);
    EXPECT_EQ(entries[1].severity, 3);
    EXPECT_EQ(entries[1].hostname, "tidemark-ci");
    // The CR LF inside the text reaches the collector's entry unchanged.
    EXPECT_EQ(entries[1].text, "app[42]: first line\r\nsecond line");

    // Cut so that the whole datagram is 1024 bytes: "<0>", the 15-character
    // timestamp, the host name and two spaces come before the text.
    const std::string header = "<0>Dec  6 10:58:48 tidemark-ci ";
    EXPECT_EQ(entries[2].pri, 0);
    EXPECT_EQ(entries[2].timestamp, "Dec  6 10:58:48");
    // The header is 31 bytes (3 + 15 + 1 + 11 + 1), leaving 993 bytes of text.
    EXPECT_EQ(entries[2].text, longText.substr(0, 1024 - header.size()));
}

TEST_F(SysLogCollector, DayBelowTenAndEveryFacility)
{
    Clock::ScopedFixedNow now(ThisYear(1, 5, 9, 5, 3));
    // Facilities 0 to 23 each go out once, with severities cycling through 0 to 7, all on 5
    // January so every timestamp carries the space-padded day.
    for (int facility = 0; facility < 24; ++facility)
        client.SendLogText("facility " + std::to_string(facility), static_cast<TIdSyslogFacility>(facility),
                           static_cast<TIdSyslogSeverity>(facility % 8));

    const auto entries = WaitForMessages(24);
    ASSERT_EQ(entries.size(), 24u) << collector.DaemonOutput().toStdString();
    for (int facility = 0; facility < 24; ++facility) {
        const auto &entry = entries[static_cast<size_t>(facility)];
        EXPECT_EQ(entry.facility, facility);
        EXPECT_EQ(entry.severity, facility % 8);
        EXPECT_EQ(entry.timestamp, "Jan  5 09:05:03");
        EXPECT_EQ(entry.text, "facility " + std::to_string(facility));
    }
}

TEST(SysLogCollectorChoice, ANamedCollectorThatIsNotThereIsReportedNotReplaced)
{
    const QByteArray saved = qgetenv("TIDEMARK_COLLECTOR");
    const QByteArray savedCache = qgetenv("TIDEMARK_COLLECTOR_CACHE");
    // The cache path does not exist, so the lookup cannot take a program from it.
    qputenv("TIDEMARK_COLLECTOR_CACHE", "/nonexistent/tidemark-collectors");
    // Each named choice must come back empty with a reason that names it, rather than being
    // swapped for another collector.
    for (const char *choice : {"private-rsyslog", "private-syslog-ng", "logger"}) {
        SCOPED_TRACE(choice);
        qputenv("TIDEMARK_COLLECTOR", choice);
        QString whyNot;
        EXPECT_FALSE(FindCollectorProgram(whyNot).has_value());
        EXPECT_TRUE(whyNot.contains(QLatin1String(choice))) << whyNot.toStdString();
    }
    // qgetenv returns a null array for an unset variable, told apart from one set to empty, so
    // each variable returns to its former state. The checks above are non-fatal, so this runs even
    // when they fail.
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("TIDEMARK_COLLECTOR", saved);
    restore("TIDEMARK_COLLECTOR_CACHE", savedCache);
}
