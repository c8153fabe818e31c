// Hexadecimal datagrams: written as upper-case pairs, read with blanks and
// colons between pairs, refused for any other character or a lone digit.

#include "cli/HexText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TIdBytes Bytes(const std::string &text)
{
    return TIdBytes(text.begin(), text.end());
}

TEST(HexText, WritesUpperCasePairsSeparatedBySingleSpaces)
{
    EXPECT_EQ(BytesToHex({}), "");
    EXPECT_EQ(BytesToHex(Bytes("<47>")), "3C 34 37 3E");
    EXPECT_EQ(BytesToHex(Bytes(std::string("\0\xFF\n", 3))), "00 FF 0A");
}

TEST(HexText, ReadsPairsInEitherCaseWithBlanksAndColonsBetween)
{
    struct Case {
        std::string text;
        std::optional<TIdBytes> bytes;
    };
    const Case cases[] = {
        {"", TIdBytes{}},
        {"  \t\r\n", TIdBytes{}},
        {"3C34373E", Bytes("<47>")},
        {"3c 34:37\t3e\r\n", Bytes("<47>")},
        {"ff:FF", Bytes("\xFF\xFF")},
        {"00", Bytes(std::string(1, '\0'))},
        // Refused: a lone digit, a pair split by a blank, other characters.
        {"3", std::nullopt},
        {"3C4", std::nullopt},
        {"3 C", std::nullopt},
        {"0x3C", std::nullopt},
        {"3G", std::nullopt},
        {"3C-34", std::nullopt},
        {"3C,34", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexToBytes(c.text), c.bytes) << "'" << c.text << "'";
}

TEST(HexText, WrittenTextReadsBackToTheSameBytes)
{
    TIdBytes every(256);
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(HexToBytes(BytesToHex(every)), every);
}

} // namespace
