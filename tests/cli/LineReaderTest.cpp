// Lines of standard input as send, encode and decode read them: split at LF,
// a CR before the LF dropped, a last line without LF still a line.

#include "cli/LineReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// All lines of `input`, read back from a file that holds it.
std::vector<std::string> LinesOf(const std::string &input)
{
    std::FILE *file = std::tmpfile();
    if (!file) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    std::fflush(file);
    lseek(fileno(file), 0, SEEK_SET);
    LineReader reader(fileno(file));
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line))
        lines.emplace_back(line);
    std::fclose(file);
    return lines;
}

TEST(LineReader, LinesComeWithoutTheirBreakOrACrBeforeIt)
{
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"one", {"one"}},
        {"one\r\n\ntwo words\nthree\r\r\nlast without break", {"one", "", "two words", "three\r", "last without break"}},
        // Longer than one read block.
        {std::string(200000, 'x') + "\nshort\n", {std::string(200000, 'x'), "short"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinesOf(c.input), c.lines) << c.input.substr(0, 40);
}

} // namespace
