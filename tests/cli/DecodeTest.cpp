// decode: JSON lines for well-formed and malformed datagrams.

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Fails the check on a non-zero exit, and returns an empty object unless exactly one JSON line
// came out.
QJsonObject DecodeOne(const std::vector<std::string> &arguments)
{
    std::vector<std::string> all{"decode"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const CliResult result = RunCli(all);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto objects = JsonLines(result.out);
    return objects.size() == 1 ? objects.front() : QJsonObject();
}

// A stand-in for "the time of decoding": any timestamp of today.
bool IsToday(const QJsonValue &timestamp)
{
    // Compares only the local "YYYY-MM-DDT" prefix of the timestamp.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%dT", &local);
    return timestamp.toString().startsWith(QString::fromLatin1(today));
}

} // namespace

TEST(CliDecode, TableOfWellFormedAndMalformedDatagrams)
{
    // An RFC 3164 timestamp carries no year, and the expected value takes the current local year.
    const QString decemberSixth = QString::fromStdString(InCurrentYear("12-06T10:58:48"));
    struct Case {
        std::string datagram;
        int pri;
        QString timestamp; // empty: the time of decoding
        QString hostname, msg;
    };
    // Without a valid PRI, pri is 13, which is facility 1 and severity 5; the hostname then falls
    // back to the --sender address and the timestamp to the time of decoding.
    const Case cases[] = {
        {"<47>Dec  6 10:58:48 H abc", 47, decemberSixth, "H", "abc"},
        {"Dec  6 10:58:48 H abc", 13, decemberSixth, "H", "abc"},
        {"<0047>dec 06 10.58.48 H abc", 47, decemberSixth, "H", "abc"},
        {"<0>DEC  6 10:58:48 H", 0, decemberSixth, "H", ""},
        // Five digits or a value above 191: no PRI, no header, all of it is MSG.
        {"<00047>Dec  6 10:58:48 H abc", 13, {}, "192.0.2.9", "<00047>Dec  6 10:58:48 H abc"},
        {"<192>Dec  6 10:58:48 H abc", 13, {}, "192.0.2.9", "<192>Dec  6 10:58:48 H abc"},
        // A PRI without a header keeps the PRI; the sender stands in for the host.
        {"<34>su: 'su root' failed", 34, {}, "192.0.2.9", "su: 'su root' failed"},
        {"<34>Dec  6 24:58:48 H abc", 34, {}, "192.0.2.9", "Dec  6 24:58:48 H abc"},
        {"", 13, {}, "192.0.2.9", ""},
    };
    for (const Case &c : cases) {
        const QJsonObject json = DecodeOne({"--sender", "192.0.2.9", c.datagram});
        EXPECT_EQ(json["sender"].toString(), "192.0.2.9") << c.datagram;
        EXPECT_EQ(json["raw"].toString().toStdString(), c.datagram);
        EXPECT_EQ(json["pri"].toInt(-1), c.pri) << c.datagram;
        // Facility and severity come from pri: 47 gives 47/8 = 5 and 47%8 = 7.
        EXPECT_EQ(json["facility"].toInt(-1), c.pri / 8) << c.datagram;
        EXPECT_EQ(json["severity"].toInt(-1), c.pri % 8) << c.datagram;
        if (c.timestamp.isEmpty())
            EXPECT_TRUE(IsToday(json["timestamp"])) << c.datagram;
        else
            EXPECT_EQ(json["timestamp"].toString(), c.timestamp) << c.datagram;
        EXPECT_EQ(json["hostname"].toString(), c.hostname) << c.datagram;
        EXPECT_EQ(json["msg"].toString(), c.msg) << c.datagram;
    }
}

TEST(CliDecode, NamesAndTagViews)
{
    // 191 is the largest valid PRI: 23*8+7, local use 7 at debug.
    const QJsonObject tagged = DecodeOne({"<191>Dec 16 23:59:59 host app[42]: hello"});
    // With no --sender the field is JSON null.
    EXPECT_TRUE(tagged["sender"].isNull());
    EXPECT_EQ(tagged["facility_name"].toString(), "sfLocalUseSeven");
    EXPECT_EQ(tagged["severity_name"].toString(), "slDebug");
    EXPECT_EQ(tagged["process"].toString(), "app");
    EXPECT_EQ(tagged["pid"].toInt(), 42);
    // content starts right after the colon, so the space before "hello" stays.
    EXPECT_EQ(tagged["content"].toString(), " hello");

    struct Case {
        std::string msg;
        QString process;
        QJsonValue pid;
        QString content;
    };
    const Case cases[] = {
        {"app: x", "app", QJsonValue::Null, " x"},
        {"app[ 7 ]: x", "app", 7, " x"},
        {":abc", "", QJsonValue::Null, ":abc"},
        {"abc", "", QJsonValue::Null, "abc"},
        // Brackets that hold no number: the PID is unknown, the rest still reads.
        {"app[x]: hi", "app", QJsonValue::Null, " hi"},
    };
    for (const Case &c : cases) {
        const QJsonObject json = DecodeOne({"<13>Dec  6 10:58:48 H " + c.msg});
        EXPECT_EQ(json["process"].toString(), c.process) << c.msg;
        EXPECT_EQ(json["pid"], c.pid) << c.msg;
        EXPECT_EQ(json["content"].toString(), c.content) << c.msg;
    }
}

TEST(CliDecode, OutputIsValidJsonForAnyBytes)
{
    // Every byte value once, in the host name and in the MSG.
    std::string hex = "3C 31 33 3E 44 65 63 20 20 36 20 31 30 3A 35 38 3A 34 38 20 68 C3 A9 FF 20";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Appends each byte value 0 to 255 as two hex digits, high nibble then low: 167 gives "A7".
    for (int byte = 0; byte < 256; ++byte)
        hex += std::string(" ") + kDigits[byte >> 4] + kDigits[byte & 15];
    const CliResult result = RunCli({"decode", "--hex"}, hex + "\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 1u);
    // Bytes above 127 in the host name arrive as "?"; the MSG keeps them all.
    EXPECT_EQ(objects[0]["hostname"].toString(), "h???");
    const QString msg = objects[0]["msg"].toString();
    // One character per byte: exactly the 256 bytes appended above end up in MSG.
    ASSERT_EQ(msg.size(), 256);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(msg[byte].unicode(), byte) << "invalid UTF-8 bytes are escaped by their Latin-1 value";
    // Valid UTF-8 passes through as it is, up to four-byte sequences.
    const CliResult utf8 = RunCli({"decode", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A"});
    EXPECT_NE(utf8.out.find("\"msg\":\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A\""), std::string::npos) << utf8.out;
    // Look-alikes that are not UTF-8 (overlong, surrogate, above U+10FFFF,
    // cut short) are escaped byte by byte.
    const CliResult notUtf8 = RunCli({"decode", "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|\xE2\x82"});
    EXPECT_NE(notUtf8.out.find("\"msg\":\"\\u00C0\\u00AF|\\u00ED\\u00A0\\u0080|\\u00F4\\u0090\\u0080\\u0080|"
                               "\\u00E2\\u0082\""),
              std::string::npos)
        << notUtf8.out;
}

TEST(CliDecode, HexInputAndOnlyTheFirst1024Bytes)
{
    std::string hex;
    // 1500 bytes of input, of which raw holds only the first 1024.
    for (int i = 0; i < 1500; ++i)
        hex += "61 ";
    const QJsonObject json = DecodeOne({"--hex", hex});
    EXPECT_EQ(json["raw"].toString().size(), 1024);

    const CliResult mixed = RunCli({"decode", "--hex"}, "3c34373e:61\nzz\n61\n");
    // Three input lines with one rejected: the other two still decode, and the exit status is 1.
    EXPECT_EQ(mixed.exitStatus, 1) << "a line that is not hexadecimal is reported and skipped";
    EXPECT_NE(mixed.err.find("not hexadecimal: 'zz'"), std::string::npos);
    const auto objects = JsonLines(mixed.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["pri"].toInt(), 47);
    EXPECT_EQ(objects[1]["msg"].toString(), "a");

    // A malformed --hex argument exits with 2, unlike the 1 for a bad stdin line.
    const CliResult badArgument = RunCli({"decode", "--hex", "3C 3"});
    EXPECT_EQ(badArgument.exitStatus, 2);
}

TEST(CliDecode, EachMessageInTheFormatItComesIn)
{
    // Three messages in one input, each decoded to its own line of output.
    const CliResult result = RunCli({"decode"}, "<165>1 2026-12-13T09:58:48.5Z web01 app 42 ID47 [x@32473 k=\"v\"] hi\n"
                                                "<165>1 2026-13-13T09:58:48Z web01 app 42 ID47 - month 13\n"
                                                "<165>Dec  6 10:58:48 web01 app[42]: classic\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["format"].toString(), "rfc5424");
    EXPECT_EQ(objects[0]["msgid"].toString(), "ID47");
    // Structured data maps each SD-ID to an object whose parameters hold arrays of values.
    EXPECT_EQ(objects[0]["structured_data"].toObject()["x@32473"].toObject()["k"].toArray(), QJsonArray({"v"}));
    // Starts like RFC 5424 but breaks its rules: read as RFC 3164, whole.
    EXPECT_EQ(objects[1]["format"].toString(), "rfc3164");
    EXPECT_EQ(objects[1]["pri"].toInt(), 165);
    EXPECT_TRUE(objects[1]["msg"].toString().endsWith("month 13"));
    EXPECT_EQ(objects[2]["format"].toString(), "rfc3164");
    // The classic line still yields the process name from its tag.
    EXPECT_EQ(objects[2]["process"].toString(), "app");
}
