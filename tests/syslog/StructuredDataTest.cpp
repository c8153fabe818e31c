// STRUCTURED-DATA: building from parts, checking a whole text strictly as a
// sender writes it, and reading it leniently as a receiver must.

#include "syslog/StructuredData.h"

#include "Rfc5424TestSupport.h"

#include <string>

namespace {

// A default StructuredData is nil, writes "-", and parsing "-" gives nil again.
TEST(StructuredData, NilIsWrittenAsADash)
{
    const StructuredData sd;
    EXPECT_TRUE(sd.IsNil());
    EXPECT_EQ(sd.Text(), "-");
    EXPECT_TRUE(StructuredData::Parse("-").IsNil());
}

TEST(StructuredData, BuildsElementsWithEscapedValues)
{
    StructuredData sd;
    sd.Add({"exampleSDID@32473", {{"iut", "3"}, {"eventSource", "Application"}}});
    // A parameter name may repeat inside one element, and both pairs are kept in order. An element
    // with no parameters is written as just its bracketed SD-ID.
    sd.Add({"origin", {{"ip", "192.0.2.1"}, {"ip", "192.0.2.2"}}}); // a name may repeat
    sd.Add({"meta", {}});
    // '[' and UTF-8 bytes in a value are written unescaped; only '"', '\' and ']' get a backslash.
    sd.Add({"x@1", {{"v", "quote \" backslash \\ bracket ] utf8 \xC3\xA9 ["}}});
    EXPECT_EQ(sd.Text(), "[exampleSDID@32473 iut=\"3\" eventSource=\"Application\"]"
                         "[origin ip=\"192.0.2.1\" ip=\"192.0.2.2\"][meta]"
                         "[x@1 v=\"quote \\\" backslash \\\\ bracket \\] utf8 \xC3\xA9 [\"]");
    // The assertion stops the test before the dereference on the next line could follow a null
    // pointer.
    ASSERT_NE(sd.Find("x@1"), nullptr);
    // Find returns the stored element, whose value is unescaped.
    EXPECT_EQ(sd.Find("x@1")->params[0].value, "quote \" backslash \\ bracket ] utf8 \xC3\xA9 [");
    EXPECT_EQ(sd.Find("nope"), nullptr);
}

TEST(StructuredData, EscapedValuesComeBackUnchanged)
{
    // The values include an empty value, one ending in a backslash, one that is a lone "-"
    // (distinct from nil SD), and a line break. Each must survive the strict Parse and the lenient
    // ReadReceived unchanged.
    const std::string values[] = {
        "",          "plain",         "\"",          "\\",          "]",       "\\\"",   "\\\\]",
        "ends in \\", "a\"b\\c]d[e=f", "\xF0\x9F\x98\x80", "line\nbreak", "-",
    };
    for (const std::string &value : values) {
        SCOPED_TRACE(value);
        StructuredData built;
        built.Add({"id@1", {{"p", value}}});
        const StructuredData parsed = StructuredData::Parse(built.Text());
        EXPECT_EQ(parsed, built);
        EXPECT_EQ(parsed.Text(), built.Text());
        size_t position = 0;
        const StructuredData received = StructuredData::ReadReceived(built.Text(), position);
        EXPECT_EQ(received, built);
        // ReadReceived advances position past the whole field, here to the end of the text.
        EXPECT_EQ(position, built.Text().size());
    }
}

TEST(StructuredData, BuildingRefusesWhatTheGrammarForbids)
{
    struct Case {
        const char *name;
        SdElement element;
        std::string expected;
    };
    // SD-ID and PARAM-NAME allow at most 32 characters and may not be empty. Space, '=', ']', '"'
    // and bytes above 126 are refused. Unprintable bytes are shown as hex and printable ones
    // quoted. An '@' requires a nonempty name before it and only digits after it. A PARAM-NAME may
    // hold '@'. Values must be well-formed UTF-8, so overlong forms, surrogates and cut sequences
    // are refused.
    const Case cases[] = {
        {"longest SD-ID", {std::string(32, 'i'), {}}, "(accepted)"},
        {"SD-ID of 33", {std::string(33, 'i'), {}}, "structured data: SD-ID is longer than 32 characters"},
        {"empty SD-ID", {"", {}}, "structured data: SD-ID is empty"},
        {"SD-ID with a space", {"a b", {}},
         "structured data: SD-ID has the character 0x20, which is not allowed, at offset 1"},
        {"SD-ID with '='", {"a=b", {}}, "structured data: SD-ID has the character '=', which is not allowed, at offset 1"},
        {"SD-ID with ']'", {"a]", {}}, "structured data: SD-ID has the character ']', which is not allowed, at offset 1"},
        {"SD-ID with '\"'", {"\"a", {}},
         "structured data: SD-ID has the character '\"', which is not allowed, at offset 0"},
        {"SD-ID with a byte above 126", {"caf\xC3\xA9", {}},
         "structured data: SD-ID has the character 0xC3, which is not allowed, at offset 3"},
        {"enterprise number", {"name@32473", {}}, "(accepted)"},
        {"letters after '@'", {"name@abc", {}},
         "structured data: SD-ID \"name@abc\" must be name@digits (a private enterprise number after '@')"},
        {"nothing after '@'", {"name@", {}},
         "structured data: SD-ID \"name@\" must be name@digits (a private enterprise number after '@')"},
        {"nothing before '@'", {"@1", {}},
         "structured data: SD-ID \"@1\" must be name@digits (a private enterprise number after '@')"},
        {"two at-signs", {"a@1@2", {}},
         "structured data: SD-ID \"a@1@2\" must be name@digits (a private enterprise number after '@')"},
        {"dotted number", {"a@1.2", {}},
         "structured data: SD-ID \"a@1.2\" must be name@digits (a private enterprise number after '@')"},
        {"PARAM-NAME of 32", {"id", {{std::string(32, 'p'), "v"}}}, "(accepted)"},
        {"PARAM-NAME of 33", {"id", {{std::string(33, 'p'), "v"}}},
         "structured data: PARAM-NAME is longer than 32 characters (in element \"id\")"},
        {"empty PARAM-NAME", {"id", {{"", "v"}}}, "structured data: PARAM-NAME is empty (in element \"id\")"},
        {"PARAM-NAME with '='", {"id", {{"a=", "v"}}},
         "structured data: PARAM-NAME has the character '=', which is not allowed, at offset 1 (in element \"id\")"},
        {"PARAM-NAME may hold '@'", {"id", {{"a@b", "v"}}}, "(accepted)"},
        {"value not UTF-8", {"id", {{"p", "ok\xFF"}}},
         "structured data: value of PARAM-NAME \"p\" is not valid UTF-8 at offset 2"},
        {"overlong UTF-8", {"id", {{"p", "\xC0\xAF"}}},
         "structured data: value of PARAM-NAME \"p\" is not valid UTF-8 at offset 0"},
        {"surrogate in UTF-8", {"id", {{"p", "\xED\xA0\x80"}}},
         "structured data: value of PARAM-NAME \"p\" is not valid UTF-8 at offset 0"},
        {"cut UTF-8", {"id", {{"p", "\xE2\x82"}}},
         "structured data: value of PARAM-NAME \"p\" is not valid UTF-8 at offset 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StructuredData sd;
        EXPECT_EQ(RefusalOf([&] { sd.Add(c.element); }), c.expected);
        // A refused Add must leave the data nil, with nothing half-added.
        if (c.expected != "(accepted)") {
            EXPECT_TRUE(sd.IsNil()) << "a refused element leaves nothing behind";
            EXPECT_EQ(sd.Text(), "-");
        }
    }
}

TEST(StructuredData, AnSdIdAppearsOnce)
{
    StructuredData sd;
    sd.Add({"origin", {{"ip", "192.0.2.1"}}});
    // Adding a second "origin" is refused and keeps the first element intact.
    EXPECT_EQ(RefusalOf([&] { sd.Add({"origin", {}}); }), "structured data: SD-ID \"origin\" appears more than once");
    EXPECT_EQ(sd.Text(), "[origin ip=\"192.0.2.1\"]");
    // Offset 8 is the '[' that opens the repeated a@1 element, after "[a@1]" and "[b]".
    EXPECT_EQ(RefusalOf([] { (void)StructuredData::Parse("[a@1][b][a@1 x=\"y\"]"); }),
              "structured data: SD-ID \"a@1\" appears more than once at offset 8");
}

// Parse keeps decoded values. Re-escaping them, whether from the parsed data or from a rebuild
// through Add, must reproduce the input exactly. The last text shows that many punctuation bytes
// are allowed in an SD-ID, and '[' and '=' are allowed unescaped in a value.
TEST(StructuredData, ParseKeepsTheTextByteForByte)
{
    const std::string texts[] = {
        "[exampleSDID@32473 iut=\"3\" eventSource=\"Application\" eventID=\"1011\"][examplePriority@32473 class=\"high\"]",
        "[a]",
        "[a b=\"\"]",
        "[a b=\"\\\"\\\\\\]\"]",
        "[!#$%&'()*+,-./:;<>?@0 x=\"[ = \xE2\x82\xAC\"]",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const StructuredData sd = StructuredData::Parse(text);
        EXPECT_EQ(sd.Text(), text);
        StructuredData rebuilt;
        for (const SdElement &element : sd.Elements())
            rebuilt.Add(element);
        EXPECT_EQ(rebuilt.Text(), text);
    }
}

TEST(StructuredData, ParseRefusesGrammarErrorsAndSaysWhere)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each offset points at the byte where reading failed, or at the end when input runs out. For
    // example, "[a b=\"c\\n" fails at the backslash at offset 7, and the double space fails at the
    // second space, offset 9.
    const Case cases[] = {
        {"", "structured data: missing; expected '[' or '-' for none at offset 0"},
        {"x", "structured data: expected '[' to start an element at offset 0"},
        {"--", "structured data: unexpected '-' after the '-' at offset 1"},
        {"[exampleSDID@32473 iut=\"3\"", "structured data: missing ']' at offset 26"},
        {"[a", "structured data: missing ']' at offset 2"},
        {"[", "structured data: SD-ID is missing at offset 1"},
        {"[]", "structured data: SD-ID is empty or starts with ']' at offset 1"},
        {"[ a]", "structured data: SD-ID is empty or starts with 0x20 at offset 1"},
        {"[a ]", "structured data: PARAM-NAME is empty or starts with ']' at offset 3"},
        {"[a b]", "structured data: expected '=' after PARAM-NAME but found ']' at offset 4"},
        {"[a b", "structured data: missing '=' after PARAM-NAME at offset 4"},
        {"[a b=c]", "structured data: expected '\"' to open PARAM-VALUE at offset 5"},
        {"[a b=\"c]", "structured data: ']' in PARAM-VALUE must be escaped as \\] at offset 7"},
        {"[a b=\"c", "structured data: missing '\"' to close the PARAM-VALUE at offset 7"},
        {"[a b=\"c\\", "structured data: missing '\"' to close the PARAM-VALUE at offset 8"},
        {"[a b=\"c\\n\"]", "structured data: backslash before 'n'; only '\"', '\\' and ']' may be escaped at offset 7"},
        {"[a b=\"c\"d]", "structured data: expected ' ' or ']' but found 'd' at offset 8"},
        {"[a b=\"c\"  d=\"e\"]", "structured data: PARAM-NAME is empty or starts with 0x20 at offset 9"},
        {"[a b=\"\xFF\"]", "structured data: PARAM-VALUE is not valid UTF-8 at offset 6"},
        {"[a] [b]", "structured data: unexpected ' ' (elements follow one another without spaces) at offset 3"},
        {"[a]x", "structured data: unexpected 'x' after the last ']' at offset 3"},
        {"[a=b]", "structured data: expected ' ' or ']' but found '=' at offset 2"},
        {"[a\"]", "structured data: expected ' ' or ']' but found '\"' at offset 2"},
        {"[a\x01]", "structured data: expected ' ' or ']' but found 0x01 at offset 2"},
        {"[" + std::string(33, 'i') + "]", "structured data: SD-ID is longer than 32 characters at offset 1"},
        {"[a " + std::string(33, 'p') + "=\"\"]", "structured data: PARAM-NAME is longer than 32 characters at offset 3"},
        {"[a@b]", "structured data: SD-ID \"a@b\" must be name@digits (a private enterprise number after '@') at offset 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RefusalOf([&] { (void)StructuredData::Parse(c.text); }), c.expected);
    }
}

TEST(StructuredData, ReceivedTextIsReadLenientlyWhereTheRfcSaysSo)
{
    struct Case {
        std::string text;
        std::string value;     // of the only parameter
        std::string canonical; // what the message keeps and would send on
    };
    // Unlike Parse, ReadReceived keeps an unknown escape such as \n as a literal backslash and
    // letter. It also accepts an unescaped ']' inside a value. The canonical text re-escapes
    // these, so \n is sent on as \\n and ] as \].
    const Case cases[] = {
        {"[a b=\"c\\nd\"]", "c\\nd", "[a b=\"c\\\\nd\"]"},
        {"[a b=\"c]d\"]", "c]d", "[a b=\"c\\]d\"]"},
        {"[a b=\"\\\\\"]", "\\", "[a b=\"\\\\\"]"},
        {"[a b=\"\\x\\\"\"]", "\\x\"", "[a b=\"\\\\x\\\"\"]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        size_t position = 0;
        const StructuredData sd = StructuredData::ReadReceived(c.text, position);
        // The reader must consume the whole field, so position lands at the end of each text.
        EXPECT_EQ(position, c.text.size());
        ASSERT_EQ(sd.Elements().size(), 1u);
        ASSERT_EQ(sd.Elements()[0].params.size(), 1u);
        EXPECT_EQ(sd.Elements()[0].params[0].value, c.value);
        EXPECT_EQ(sd.Text(), c.canonical);
    }
}

TEST(StructuredData, ReceivedTextStopsAtTheEndOfTheField)
{
    // Reading starts at offset 2, after "xx". It stops at 16, the space after the last ']', which
    // leaves " rest" for MSG.
    const std::string message = "xx[a@1 b=\"c\"][d] rest";
    size_t position = 2;
    const StructuredData sd = StructuredData::ReadReceived(message, position);
    EXPECT_EQ(position, 16u);
    EXPECT_EQ(sd.Elements().size(), 2u);
    // The error offset 4 counts from the start of the whole string, not from where reading began.
    // The text gains an "RFC 5424 message: " prefix.
    EXPECT_EQ(RefusalOf([&] {
                  size_t at = 2;
                  (void)StructuredData::ReadReceived("xx[a", at);
              }),
              "RFC 5424 message: structured data: missing ']' at offset 4");
}

} // namespace
