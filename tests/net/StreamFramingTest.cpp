/*
 * Checks Frame and AppendFrame for both stream framings, and the mapping between framings and
 * their names. Octet counting puts the decimal byte count and one space in front of the message.
 * Non-transparent framing puts one LF behind it. Neither framing changes the message bytes.
 */
#include "net/StreamFraming.h"

#include <gtest/gtest.h>

TEST(StreamFraming, FramesTheBytesAsTheyAre)
{
    const struct {
        std::string message;
        StreamFraming framing;
        std::string framed;
    } cases[] = {
        {"<13>Oct 11 22:14:15 host app: hi", StreamFraming::OctetCounting, "32 <13>Oct 11 22:14:15 host app: hi"},
        {"", StreamFraming::OctetCounting, "0 "},
        // Any byte, LF and NUL included, is carried by octet counting.
        {std::string("a\nb\0c", 5), StreamFraming::OctetCounting, std::string("5 a\nb\0c", 7)},
        {std::string(1000, 'x'), StreamFraming::OctetCounting, "1000 " + std::string(1000, 'x')},
        {"<13>hi", StreamFraming::NonTransparent, "<13>hi\n"},
        {"", StreamFraming::NonTransparent, "\n"},
        // Non-transparent framing sends an inner LF as it is.
        {"one\ntwo", StreamFraming::NonTransparent, "one\ntwo\n"},
    };
    // For the first case, the message has 32 bytes, so the framed text is "32 " followed by the
    // message.
    for (const auto &c : cases)
        EXPECT_EQ(Frame(c.message, c.framing), c.framed) << c.message;
}

TEST(StreamFraming, AppendsBehindWhatIsThere)
{
    std::string out = "7 abcdefg";
    // The frame is appended behind the text already there, which stays as it was.
    AppendFrame(out, "xy", StreamFraming::OctetCounting);
    AppendFrame(out, "z", StreamFraming::NonTransparent);
    // "xy" becomes "2 xy" and "z" becomes "z\n".
    EXPECT_EQ(out, "7 abcdefg2 xyz\n");
}

TEST(StreamFraming, NamesAsTheCommandLineWritesThem)
{
    EXPECT_EQ(StreamFramingName(StreamFraming::OctetCounting), "octet-counting");
    EXPECT_EQ(StreamFramingName(StreamFraming::NonTransparent), "non-transparent");
    EXPECT_EQ(StreamFramingFromName("octet-counting"), StreamFraming::OctetCounting);
    EXPECT_EQ(StreamFramingFromName("non-transparent"), StreamFraming::NonTransparent);
    // Names match only exactly: a different letter case, like the empty name, gives nullopt.
    EXPECT_EQ(StreamFramingFromName("Octet-Counting"), std::nullopt);
    EXPECT_EQ(StreamFramingFromName(""), std::nullopt);
}
