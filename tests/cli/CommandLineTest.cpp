// The integer options every command reads the same way.

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The value of --n given as `text`, read with the range, or the UsageError text.
std::string ReadN(const std::string &text, int32_t lowest = INT32_MIN, std::optional<int32_t> highest = {})
{
    CommandLine commandLine({"test", "", "", ""});
    commandLine.AddOption("n", "a number", "n");
    // Parsing must succeed for any text; the integer and range checks happen only in IntegerValue,
    // which throws UsageError.
    EXPECT_TRUE(commandLine.Parse({"--n", text}));
    try {
        return std::to_string(commandLine.IntegerValue("n", lowest, highest));
    } catch (const UsageError &error) {
        return error.what();
    }
}

TEST(CommandLine, IntegerOptionsReadLikeTheWindowsFieldsWithinTheirRange)
{
    struct Case {
        std::string text;
        int32_t lowest;
        std::optional<int32_t> highest;
        std::string result;
    };
    // Text is read as TryStrToInt does: leading spaces and "$" or "0x" hex are accepted. Every
    // error starts with "--n: "; with no upper bound the range error reads "must be L or more",
    // with one it reads "must be L to H".
    const Case cases[] = {
        {"514", INT32_MIN, {}, "514"},
        {" -7", INT32_MIN, {}, "-7"},
        {"$202", INT32_MIN, {}, "514"},
        {"0x10", INT32_MIN, {}, "16"},
        {"soon", INT32_MIN, {}, "--n: 'soon' is not a valid integer value"},
        {"", INT32_MIN, {}, "--n: '' is not a valid integer value"},
        {"0", 1, {}, "--n: must be 1 or more"},
        {"1", 1, {}, "1"},
        {"65535", 0, 65535, "65535"},
        {"65536", 0, 65535, "--n: must be 0 to 65535"},
        {"-1", 0, 65535, "--n: must be 0 to 65535"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadN(c.text, c.lowest, c.highest), c.result) << "'" << c.text << "'";
}

} // namespace
