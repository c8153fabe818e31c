/*
 * Pins down TryStrToInt and StrToInt: decimal with an optional sign and leading spaces,
 * hexadecimal after a "$", "0x" or "x" prefix read as 32 bits, and anything else, including
 * trailing characters, tabs and overflow, rejected.
 */
#include "base/Exceptions.h"
#include "base/IntConvert.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
    const char *text;
    std::optional<int32_t> expected;
};

TEST(IntConvert, FollowsTheRuntimeRules)
{
    // Hex is read as an unsigned 32-bit pattern: "$FFFFFFFF" gives -1 and "$80000000" INT32_MIN,
    // while "$100000000" needs 33 bits and fails; "$202" is 2*256+2 = 514.
    const Case cases[] = {
        {"514", 514},
        {"  514", 514},
        {"514 ", std::nullopt},
        {"+7", 7},
        {"-1", -1},
        {"0047", 47},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"$202", 514},
        {"0x202", 514},
        {"0X202", 514},
        {"x202", 514},
        {"X202", 514},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$100000000", std::nullopt},
        {"-$10", -16},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"\t5", std::nullopt},
        {"--5", std::nullopt},
        {"$0A", 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TryStrToInt(c.text), c.expected) << "text: '" << c.text << "'";
}

TEST(IntConvert, FailureNamesTheTextLiterally)
{
    // "%s%n%d" checks that the text is copied into the message as it stands, never read as a
    // format.
    for (const std::string text : {"abc", "", "514 ", "%s%n%d"}) {
        try {
            StrToInt(text);
            FAIL() << "no exception for '" << text << "'";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
        }
    }
}

} // namespace
