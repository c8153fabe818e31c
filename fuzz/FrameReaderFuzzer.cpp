// libFuzzer target: splitting arbitrary received bytes into messages.
//
// The first byte picks the message size limit, the second how the bytes are
// cut into chunks. Besides the sanitizers' checks it verifies what the reader
// promises: no message over the limit, never more than one frame held after
// draining, and the same messages and the same error however the bytes are
// cut.

#include "net/FrameReader.h"
#include "net/StreamErrors.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "frame reader property violated: %s\n", what);
        std::abort();
    }
}

struct Outcome {
    std::vector<std::string> messages;
    std::string error;
};

// Feeds stream in chunks of the sizes chunkSize gives, draining after each.
template <class ChunkSize>
Outcome Read(std::string_view stream, size_t maxMessageSize, ChunkSize chunkSize)
{
    Outcome outcome;
    FrameReader reader(maxMessageSize);
    try {
        std::string_view message;
        for (size_t offset = 0; offset < stream.size();) {
            const size_t size = std::min(chunkSize(), stream.size() - offset);
            reader.Feed(stream.substr(offset, size));
            offset += size;
            while (reader.Next(message)) {
                Check(message.size() <= maxMessageSize, "message within the limit");
                outcome.messages.emplace_back(message);
            }
            Check(reader.BufferedSize() <= maxMessageSize + 12, "at most one frame held");
        }
        if (const auto rest = reader.Finish()) {
            Check(rest->size() <= maxMessageSize, "last message within the limit");
            outcome.messages.emplace_back(*rest);
        }
    } catch (const FrameError &error) {
        outcome.error = error.Message();
        Check(reader.Failed() && reader.BufferedSize() == 0, "a failed reader holds nothing");
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t maxMessageSize = 1 + static_cast<size_t>(data[0]) * 8; // 1 .. 2041
    uint32_t state = data[1] | 1u;
    const std::string_view stream(reinterpret_cast<const char *>(data + 2), size - 2);

    const Outcome whole = Read(stream, maxMessageSize, [] { return SIZE_MAX; });
    const Outcome chunked = Read(stream, maxMessageSize, [&state] {
        state = state * 1103515245u + 12345u; // a small generator seeded by the input
        return static_cast<size_t>(1 + (state >> 16) % 64);
    });
    Check(whole.messages == chunked.messages, "same messages however cut");
    Check(whole.error == chunked.error, "same error however cut");

    size_t total = 0;
    for (const auto &message : whole.messages)
        total += message.size();
    Check(total <= stream.size(), "no more bytes out than in");
    return 0;
}
