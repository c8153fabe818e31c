// JSON strings of syslog texts: valid UTF-8 passes, every other byte is
// written as \u00XX, and the JSON escapes are used where JSON needs them.
// JSON lines of decoded messages, with the keys of their format.

#include "cli/JsonText.h"
#include "syslog/ReceivedMessage.h"
#include "tests/syslog/Rfc5424TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonText, EscapesWhatJsonNeedsAndKeepsValidUtf8)
{
    struct Case {
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain text", "\"plain text\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\0\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001F\\u007F\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A\""},
        // Bytes that are not UTF-8: Latin-1, a cut sequence, overlong forms,
        // a surrogate, a code point above U+10FFFF, a stray continuation.
        {"caf\xE9", "\"caf\\u00E9\""},
        {"\xE2\x82", "\"\\u00E2\\u0082\""},
        {"\xC0\xAF", "\"\\u00C0\\u00AF\""},
        {"\xE0\x80\xAF", "\"\\u00E0\\u0080\\u00AF\""},
        {"\xED\xA0\x80", "\"\\u00ED\\u00A0\\u0080\""},
        {"\xF4\x90\x80\x80", "\"\\u00F4\\u0090\\u0080\\u0080\""},
        {"\x80" "a", "\"\\u0080a\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
}

} // namespace

namespace {

class MessageJsonTest : public SyslogTest {
protected:
    ScopedTimeZone zone_{kZonePlusOne};
    Clock::ScopedFixedNow now_{At(2026, 12, 13, 10, 0, 0)};
    ReceivedMessageDecoder decoder_;
};

} // namespace

TEST_F(MessageJsonTest, OneLinePerFormatWithTheKeysOfThatFormat)
{
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"<47>Dec  6 10:58:48 H app[42]: hello",
         R"({"sender":"192.0.2.7","format":"rfc3164","raw":"<47>Dec  6 10:58:48 H app[42]: hello","pri":47,)"
         R"("facility":5,"facility_name":"sfSysLogInternal","severity":7,"severity_name":"slDebug",)"
         R"("timestamp":"2026-12-06T10:58:48","hostname":"H","msg":"app[42]: hello","process":"app","pid":42,)"
         R"("content":" hello"})"},
        // Every field, a parameter name that repeats (its values listed in
        // order), escapes in a value; the TIMESTAMP in the local zone.
        {R"(<165>1 2026-12-13T09:58:48.5Z web01 app 4242 ID47 [origin ip="192.0.2.1" ip="192.0.2.2"][x@32473 k="a\]\"b" n=""] hi)",
         R"({"sender":"192.0.2.7","format":"rfc5424","raw":"<165>1 2026-12-13T09:58:48.5Z web01 app 4242 ID47 )"
         R"([origin ip=\"192.0.2.1\" ip=\"192.0.2.2\"][x@32473 k=\"a\\]\\\"b\" n=\"\"] hi","pri":165,)"
         R"("facility":20,"facility_name":"sfLocalUseFour","severity":5,"severity_name":"slNotice",)"
         R"("timestamp":"2026-12-13T10:58:48","hostname":"web01","msg":"hi","app_name":"app","procid":"4242",)"
         R"("msgid":"ID47","structured_data":{"origin":{"ip":["192.0.2.1","192.0.2.2"]},"x@32473":{"k":["a]\"b"],"n":[""]}}})"},
        // Nil fields are null, and so is a nil TIMESTAMP.
        {"<13>1 - - - - - -",
         R"({"sender":"192.0.2.7","format":"rfc5424","raw":"<13>1 - - - - - -","pri":13,"facility":1,)"
         R"("facility_name":"sfUserLevel","severity":5,"severity_name":"slNotice","timestamp":null,)"
         R"("hostname":null,"msg":"","app_name":null,"procid":null,"msgid":null,"structured_data":null})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageJson(decoder_.Decode(c.text, "192.0.2.7"), true), c.json) << c.text;
}
