// Facility, severity and the priority value that joins them.

#include "syslog/IdSysLogMessage.h"
#include "syslog/SyslogNames.h"

#include "SyslogTestSupport.h"

#include <QMetaEnum>
#include <QMetaProperty>

namespace {

// Counts recomputations and lets a test change the stored fields behind the
// properties, as a subclass may.
class CountingMessage : public TIdSysLogMessage {
public:
    using TIdSysLogMessage::TIdSysLogMessage;
    // Counts each call and still delegates to the base, so Pri keeps being computed as usual while
    // a test can tell whether a write went through recomputation at all.
    void RecomputePri() override
    {
        ++recomputations;
        TIdSysLogMessage::RecomputePri();
    }
    // Writes the fields directly and skips the setters, so Pri is not recomputed and can disagree
    // with Facility and Severity until the next write that recomputes it.
    void ForceFields(TIdSyslogFacility facility, TIdSyslogSeverity severity)
    {
        facility_ = facility;
        severity_ = severity;
    }
    int recomputations = 0;
};

using SyslogPriority = SyslogTest;

// Facility codes 0 to 23 and severity codes 0 to 7 round-trip. Any larger number, even 65535,
// clamps to the last enumerator: 24 gives sfLocalUseSeven and 8 gives slDebug.
TEST(SyslogCodes, NumbersConvertBothWaysAndClampToTheLastEnumerator)
{
    for (uint16_t code = 0; code < 24; ++code) {
        EXPECT_EQ(FacilityToNumber(FacilityFromNumber(code)), code);
    }
    for (uint16_t code = 0; code < 8; ++code) {
        EXPECT_EQ(SeverityToNumber(SeverityFromNumber(code)), code);
    }
    EXPECT_EQ(FacilityToNumber(sfSysLogInternal), 5);
    EXPECT_EQ(SeverityToNumber(slInformational), 6);
    for (uint16_t outside : {24, 255, 65535})
        EXPECT_EQ(FacilityFromNumber(outside), sfLocalUseSeven) << outside;
    for (uint16_t outside : {8, 255, 65535})
        EXPECT_EQ(SeverityFromNumber(outside), slDebug) << outside;
}

// Lookup is exact: a change of case, a leading or trailing space, a doubled inner space or a bare
// number all give std::nullopt.
TEST(SyslogCodes, DisplayNamesGiveTheirCodeOnlyWhenMatchedExactly)
{
    for (size_t code = 0; code < kFacilityDisplayNames.size(); ++code)
        EXPECT_EQ(FacilityFromDisplayName(kFacilityDisplayNames[code]), static_cast<TIdSyslogFacility>(code));
    for (size_t code = 0; code < kSeverityDisplayNames.size(); ++code)
        EXPECT_EQ(SeverityFromDisplayName(kSeverityDisplayNames[code]), static_cast<TIdSyslogSeverity>(code));
    EXPECT_EQ(FacilityFromDisplayName("Syslogd"), sfSysLogInternal);
    EXPECT_EQ(SeverityFromDisplayName("Informational"), slInformational);
    for (const char *text : {"", "syslogd", "Syslogd ", " Syslogd", "Local Use  Seven", "5"})
        EXPECT_EQ(FacilityFromDisplayName(text), std::nullopt) << '"' << text << '"';
    for (const char *text : {"", "debug", "Info", "7"})
        EXPECT_EQ(SeverityFromDisplayName(text), std::nullopt) << '"' << text << '"';
}

// Each enumerator name must equal Qt's key for that value. A value past the last enumerator, such
// as facility 24, gives an empty string.
TEST(SyslogCodes, EnumeratorNamesMatchTheTypeInformation)
{
    const QMetaEnum facilities = QMetaEnum::fromType<TIdSyslogFacility>();
    ASSERT_EQ(facilities.keyCount(), 24);
    for (int i = 0; i < facilities.keyCount(); ++i) {
        EXPECT_STREQ(FacilityEnumeratorName(static_cast<TIdSyslogFacility>(i)), facilities.valueToKey(i));
    }
    const QMetaEnum severities = QMetaEnum::fromType<TIdSyslogSeverity>();
    ASSERT_EQ(severities.keyCount(), 8);
    for (int i = 0; i < severities.keyCount(); ++i) {
        EXPECT_STREQ(SeverityEnumeratorName(static_cast<TIdSyslogSeverity>(i)), severities.valueToKey(i));
    }
    EXPECT_STREQ(FacilityEnumeratorName(sfLocalUseSeven), "sfLocalUseSeven");
    EXPECT_STREQ(SeverityEnumeratorName(slEmergency), "slEmergency");
    EXPECT_STREQ(FacilityEnumeratorName(static_cast<TIdSyslogFacility>(24)), "");

    // The message's own type information names the values too.
    const QMetaObject &meta = TIdSysLogMessage::staticMetaObject;
    const QMetaProperty facility = meta.property(meta.indexOfProperty("Facility"));
    ASSERT_TRUE(facility.isEnumType());
    EXPECT_STREQ(facility.enumerator().valueToKey(sfLogAudit), "sfLogAudit");
    // Facility is exposed as an enum property but is not marked as stored.
    EXPECT_FALSE(facility.isStored());
}

// Pri is facility * 8 + severity. For example, 47 = 5 * 8 + 7 is sfSysLogInternal with slDebug, 8
// = 1 * 8 + 0 is sfUserLevel with slEmergency, and 191 = 23 * 8 + 7 is the highest.
TEST_F(SyslogPriority, PriDerivesFacilityAndSeverity)
{
    struct Case {
        TIdSyslogPRI pri;
        TIdSyslogFacility facility;
        TIdSyslogSeverity severity;
    };
    const Case cases[] = {
        {0, sfKernel, slEmergency},
        {13, sfUserLevel, slNotice},
        {47, sfSysLogInternal, slDebug},
        {8, sfUserLevel, slEmergency},
        {191, sfLocalUseSeven, slDebug},
    };
    TIdSysLogMessage message;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.pri));
        message.SetPri(c.pri);
        EXPECT_EQ(message.Pri(), c.pri);
        EXPECT_EQ(message.Facility(), c.facility);
        EXPECT_EQ(message.Severity(), c.severity);
    }
}

// A fresh message's Pri works out to 13 (sfUserLevel, slNotice), so the first write of each pair
// gives a mixed value. Setting the facility to sfKernel keeps notice, giving 5. Setting the
// severity to slEmergency keeps user level, giving 8.
TEST_F(SyslogPriority, FacilityAndSeverityWritesRecomputePriThroughAnIntermediateValue)
{
    TIdSysLogMessage facilityFirst;
    facilityFirst.SetFacility(sfKernel);
    EXPECT_EQ(facilityFirst.Pri(), 5);
    facilityFirst.SetSeverity(slEmergency);
    EXPECT_EQ(facilityFirst.Pri(), 0);

    TIdSysLogMessage severityFirst;
    severityFirst.SetSeverity(slEmergency);
    EXPECT_EQ(severityFirst.Pri(), 8);
    severityFirst.SetFacility(sfKernel);
    EXPECT_EQ(severityFirst.Pri(), 0);

    TIdSysLogMessage highest;
    highest.SetFacility(sfLocalUseSeven);
    highest.SetSeverity(slDebug);
    EXPECT_EQ(highest.Pri(), 191);
}

// 192 would need facility 24, one past sfLocalUseSeven. A refused value throws with the number
// quoted and leaves Pri 47 and both fields as they were.
TEST_F(SyslogPriority, PriOfOneHundredNinetyTwoOrMoreIsRefusedAndChangesNothing)
{
    TIdSysLogMessage message;
    message.SetPri(47);
    for (int refused : {192, 255}) {
        try {
            message.SetPri(static_cast<TIdSyslogPRI>(refused));
            ADD_FAILURE() << refused << " was accepted";
        } catch (const EInvalidSyslogMessage &e) {
            EXPECT_EQ(e.Message(), "Invalid syslog message: incorrect PRI number \"" + std::to_string(refused) + "\"");
        }
        EXPECT_EQ(message.Pri(), 47);
        EXPECT_EQ(message.Facility(), sfSysLogInternal);
        EXPECT_EQ(message.Severity(), slDebug);
    }
}

// The defaults are already sfUserLevel and slNotice, so these writes do not recompute and the
// count stays 0. Writing Pri 13 again also leaves the forced fields alone. Changing the facility
// to sfNTP (12) recomputes once, using the forced severity slAlert (1), which gives 97.
TEST_F(SyslogPriority, WritingTheCurrentValueChangesNothing)
{
    CountingMessage message;
    message.SetFacility(sfUserLevel);
    message.SetSeverity(slNotice);
    EXPECT_EQ(message.recomputations, 0);

    // Fields changed behind Pri stay as they are when Pri is written unchanged.
    message.ForceFields(sfMailSystem, slAlert);
    message.SetPri(13);
    EXPECT_EQ(message.Facility(), sfMailSystem);
    EXPECT_EQ(message.Severity(), slAlert);

    message.SetFacility(sfNTP);
    EXPECT_EQ(message.recomputations, 1);
    EXPECT_EQ(message.Pri(), 8 * 12 + 1);
}

// The property takes an unsigned value and checks it before narrowing to a byte. 300 throws rather
// than wrapping, and Pri stays 47.
TEST_F(SyslogPriority, PriPropertyRefusesNumbersBeyondTheByteInsteadOfTruncating)
{
    TIdSysLogMessage message;
    ASSERT_TRUE(message.setProperty("Pri", 47u));
    EXPECT_EQ(message.Facility(), sfSysLogInternal);
    // 300 would be 44 once cut to a byte.
    EXPECT_THROW(message.setProperty("Pri", 300u), EInvalidSyslogMessage);
    EXPECT_EQ(message.Pri(), 47);
}

} // namespace
