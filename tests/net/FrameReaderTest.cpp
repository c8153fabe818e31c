/*
 * Drives FrameReader through a table of byte streams, each fed whole, byte by byte and in seeded
 * random chunks, and expects the same messages and error text wherever the cuts fall. Inputs mix
 * octet-counted frames (a decimal length, a space, then that many bytes) with lines ended by LF or
 * CR LF, and some set a smaller size limit. Further tests join the clean cases into one stream,
 * check that a reader stays failed after an error, push random garbage through it to bound its
 * buffer, and check that an endless line fails once it passes the limit.
 */
#include "net/FrameReader.h"
#include "net/StreamErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

struct Outcome {
    Outcome(std::vector<std::string> messagesRead = {}, std::string errorText = {})
        : messages(std::move(messagesRead)), error(std::move(errorText))
    {
    }

    std::vector<std::string> messages;
    std::string error; // empty when the bytes framed cleanly

    // Defaulted equality compares both the messages and the error text, so a case passes only if
    // the messages read before a failure also match.
    bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &outcome)
{
    for (const auto &message : outcome.messages)
        out << "[" << message << "] ";
    return out << "error: " << outcome.error;
}

// Chunk sizes: each call gives the next chunk's size.
using Chunker = std::function<size_t()>;

// Feeds input in chunks, draining after each, then ends the stream.
Outcome Read(const std::string &input, size_t maxMessageSize, const Chunker &nextChunk)
{
    Outcome outcome;
    FrameReader reader(maxMessageSize);
    try {
        std::string_view message;
        for (size_t offset = 0; offset < input.size();) {
            // Clamping to what is left lets Whole's SIZE_MAX feed the rest in one go and keeps
            // random sizes from running past the end.
            const size_t size = std::min(nextChunk(), input.size() - offset);
            reader.Feed(std::string_view(input).substr(offset, size));
            offset += size;
            // Draining after every Feed means each chunk boundary, even one inside a length header
            // or a CR LF pair, is met by Next in the middle of a frame.
            while (reader.Next(message))
                outcome.messages.emplace_back(message);
        }
        // Finish hands back a last line that lacks its LF, as in "a\nb", and throws for a cut
        // octet-counted frame such as "10 abc".
        if (const auto rest = reader.Finish())
            outcome.messages.emplace_back(*rest);
    } catch (const FrameError &error) {
        outcome.error = error.Message();
    }
    return outcome;
}

Chunker Whole()
{
    return [] { return SIZE_MAX; };
}

Chunker ByteByByte()
{
    return [] { return size_t{1}; };
}

Chunker RandomChunks(unsigned seed)
{
    // The engine sits in a shared_ptr so the copied std::function keeps one advancing sequence;
    // each seed gives the same chunk sizes, 1 to 17, on every run.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_int_distribution<size_t>(1, 17)(*engine); };
}

std::string Bytes(const char *text, size_t size)
{
    // Taking a length keeps embedded NUL bytes, which the const char* constructor would cut off.
    return std::string(text, size);
}

struct Case {
    const char *name;
    std::string input;
    Outcome expected;
    // Cases left at the default share the limit that the endless-line test expects as 66560 bytes.
    size_t maxMessageSize = FrameReader::kDefaultMaxMessageSize;
};

const std::vector<Case> &Cases()
{
    static const std::vector<Case> cases = {
        {"octet counted", "5 hello", {{"hello"}}},
        {"octet counted carries LF, CR and NUL", Bytes("7 a\nb\0c\r\n", 9), {{Bytes("a\nb\0c\r\n", 7)}}},
        {"octet counted back to back", "3 abc4 defg10 0123456789", {{"abc", "defg", "0123456789"}}},
        {"LF ended", "one\ntwo\n", {{"one", "two"}}},
        {"CR LF ended", "one\r\ntwo\r\n", {{"one", "two"}}},
        {"only the CR before the LF goes", "a\r\r\nb\rc\n", {{"a\r", "b\rc"}}},
        {"empty lines are skipped", "\n\r\n\nx\n\n", {{"x"}}},
        {"framings mixed per message", "5 hello<13>line one\n3 abc<14>line two\r\n",
         {{"hello", "<13>line one", "abc", "<14>line two"}}},
        {"digits without a space are a line", "123abc\n2024-01-01 text\n", {{"123abc", "2024-01-01 text"}}},
        {"an LF after an octet-counted frame is an empty line", "3 abc\n3 def\n", {{"abc", "def"}}},
        {"a leading zero in the length", "03 abc", {{"abc"}}},
        {"a zero length is an empty message", "0 3 abc", {{"", "abc"}}},
        {"eleven digits are no length", "12345678901 x\n", {{"12345678901 x"}}},
        {"the last line may lack its LF", "a\nb", {{"a", "b"}}},
        {"the last line may lack its LF after a CR", "a\nb\r", {{"a", "b"}}},
        {"digits alone at the end are a line", "a\n42", {{"a", "42"}}},
        {"a cut octet-counted frame", "2 ok10 abc",
         {{"ok"}, "stream ended inside a frame of 10 bytes (3 received)"}},
        {"a length at the limit", "100 " + std::string(100, 'x'), {{std::string(100, 'x')}}, 100},
        {"a length over the limit", "2 ok101 " + std::string(101, 'x'),
         {{"ok"}, "frame length 101 exceeds the limit of 100 bytes"}, 100},
        {"an absurd length", "9999999999 x", {{}, "frame length 9999999999 exceeds the limit of 100 bytes"}, 100},
        {"a line at the limit", std::string(100, 'x') + "\r\n", {{std::string(100, 'x')}}, 100},
        {"a line over the limit", std::string(101, 'x') + "\n",
         {{}, "line longer than the limit of 100 bytes"}, 100},
        {"a last line one over the limit", "ok\n" + std::string(101, 'x'),
         {{"ok"}, "line longer than the limit of 100 bytes"}, 100},
        {"a line that never ends", "ok\n" + std::string(500, 'x'),
         {{"ok"}, "line longer than the limit of 100 bytes"}, 100},
    };
    return cases;
}

} // namespace

TEST(FrameReader, SplitsWholeInput)
{
    for (const Case &c : Cases())
        EXPECT_EQ(Read(c.input, c.maxMessageSize, Whole()), c.expected) << c.name;
}

TEST(FrameReader, SplitsInputFedByteByByte)
{
    for (const Case &c : Cases())
        EXPECT_EQ(Read(c.input, c.maxMessageSize, ByteByByte()), c.expected) << c.name;
}

TEST(FrameReader, SplitsInputFedInRandomChunks)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (const Case &c : Cases())
            EXPECT_EQ(Read(c.input, c.maxMessageSize, RandomChunks(seed)), c.expected) << c.name << ", seed " << seed;
    }
}

TEST(FrameReader, AllCasesInOneStream)
{
    // The cases that frame cleanly and end in a whole frame, one after the
    // other on one stream, read as one list of messages.
    std::string input;
    std::vector<std::string> expected;
    for (const Case &c : Cases()) {
        // Only inputs that end on a frame boundary are joined: those with a trailing LF, or an
        // octet-counted case picked by its name. A line without an LF, such as the "b" in "a\nb",
        // would run into the next case's first line.
        const bool endsWhole = !c.input.empty() && (c.input.back() == '\n' || std::string_view(c.name).starts_with("octet"));
        if (c.expected.error.empty() && c.maxMessageSize == FrameReader::kDefaultMaxMessageSize && endsWhole) {
            input += c.input;
            expected.insert(expected.end(), c.expected.messages.begin(), c.expected.messages.end());
        }
    }
    // Keeps the filter above from leaving too few cases for the joined stream to mean anything.
    ASSERT_GT(expected.size(), 10u);
    for (unsigned seed = 1; seed <= 5; ++seed)
        EXPECT_EQ(Read(input, FrameReader::kDefaultMaxMessageSize, RandomChunks(seed)).messages, expected);
}

TEST(FrameReader, StaysFailedAfterAnError)
{
    // The header 11 already exceeds the limit of 10, so Next fails on the length alone, before any
    // body arrives, and the buffer is emptied.
    FrameReader reader(10);
    reader.Feed("11 ");
    std::string_view message;
    EXPECT_THROW(reader.Next(message), FrameError);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.BufferedSize(), 0u);
    // The next frame's position is lost: nothing after the error is read.
    EXPECT_THROW(reader.Feed("2 ok"), FrameError);
    EXPECT_THROW(reader.Next(message), FrameError);
    EXPECT_THROW(reader.Finish(), FrameError);
}

TEST(FrameReader, HoldsNoMoreThanOneFrameOfGarbage)
{
    // Random bytes, with the digits, spaces and LFs that steer the framing
    // made frequent. Whatever comes, the reader holds at most one frame's
    // bytes after draining, and fails cleanly or goes on.
    constexpr size_t kMax = 1000;
    std::mt19937 engine(12345);
    const std::string alphabet = "0123456789 \n\r<>x\0\xff";
    int failures = 0;
    size_t messages = 0;
    FrameReader reader(kMax);
    for (int round = 0; round < 2000; ++round) {
        std::string chunk(std::uniform_int_distribution<size_t>(1, 300)(engine), '\0');
        for (char &c : chunk) {
            // About one byte in four takes any value. The rest come from the alphabet, so lengths,
            // spaces and line ends occur often.
            c = engine() % 4 == 0 ? static_cast<char>(engine())
                                  : alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(engine)];
        }
        try {
            reader.Feed(chunk);
            std::string_view message;
            while (reader.Next(message)) {
                ASSERT_LE(message.size(), kMax);
                ++messages;
            }
            ASSERT_LE(reader.BufferedSize(), kMax + 12); // a header of ten digits, a space, and the message
        } catch (const FrameError &) {
            ++failures;
            // A failed reader refuses everything after the error, so a fresh one takes over to
            // keep the stream going.
            reader = FrameReader(kMax);
        }
    }
    // Both counts above zero show that the garbage reached both the message path and the failure
    // path.
    EXPECT_GT(messages, 100u);
    EXPECT_GT(failures, 0);
}

TEST(FrameReader, RefusesAnEndlessLineEarly)
{
    // Ten megabytes without an LF: the reader fails as soon as the line is
    // longer than the limit, not when the sender stops.
    FrameReader reader; // the default limit
    const std::string chunk(64 * 1024, 'x');
    std::string_view message;
    size_t fed = 0;
    try {
        // 160 chunks of 64 KiB make 10 MiB. The first chunk, 65536 bytes, stays under the 66560
        // limit, so the second must fail, which the bound on fed checks.
        for (int i = 0; i < 160; ++i) {
            reader.Feed(chunk);
            fed += chunk.size();
            EXPECT_FALSE(reader.Next(message));
        }
        FAIL() << "no error";
    } catch (const FrameError &error) {
        EXPECT_EQ(error.Message(), "line longer than the limit of 66560 bytes");
    }
    EXPECT_LE(fed, 2 * chunk.size());
}
