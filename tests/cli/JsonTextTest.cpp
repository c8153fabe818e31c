// JSON strings of syslog texts: valid UTF-8 passes, every other byte is
// written as \u00XX, and the JSON escapes are used where JSON needs them.

#include "cli/JsonText.h"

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
