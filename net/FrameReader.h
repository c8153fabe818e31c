#pragma once
// Splits the bytes received on a stream into messages, whatever the sender's
// framing (RFC 6587): a frame that starts with decimal digits followed by a
// space is octet-counted ("<LEN> <MSG>"); any other frame runs up to the next
// LF (non-transparent), a CR just before that LF is dropped, and empty lines
// are skipped. The choice is made afresh for every message, so one stream may
// mix both framings.
//
// The reader never holds more than one frame: a length over the limit, or a
// message without LF that grows past it, fails the stream with FrameError
// instead of buffering on. Feed and drain in turns:
//
//   reader.Feed(chunk);
//   std::string_view message;
//   while (reader.Next(message))
//       use(message);
//
// A failed reader stays failed: every later call raises the same error, since
// the position of the next frame is no longer known.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class FrameReader {
public:
    // Room for an RFC 5424 message of 64 KiB and a little more from other senders.
    static constexpr size_t kDefaultMaxMessageSize = 64 * 1024 + 1024;

    explicit FrameReader(size_t maxMessageSize = kDefaultMaxMessageSize);

    // Appends received bytes. Messages returned earlier are no longer valid.
    void Feed(std::string_view bytes);

    // Takes out the next whole message; false when the bytes held end inside
    // a frame (or there are none). The view stays valid until the next call.
    // Raises FrameError when the bytes cannot be a frame within the limit.
    bool Next(std::string_view &message);

    // At the end of the stream, after Next returned false: the last message
    // when it lacks only its LF; nothing when no bytes are left. Raises
    // FrameError when the stream ended inside an octet-counted frame.
    std::optional<std::string_view> Finish();

    // Bytes held that belong to no message returned yet.
    size_t BufferedSize() const { return buffer_.size() - start_; }
    size_t MaxMessageSize() const { return maxMessageSize_; }
    bool Failed() const { return !failure_.empty(); }

private:
    // What the bytes at the front of the buffer are.
    struct Header {
        enum Kind { Incomplete, OctetCounted, LineEnded } kind;
        size_t length = 0;     // MSG-LEN of an octet-counted frame
        size_t headerSize = 0; // its digits and the space
    };
    Header ReadHeader() const;
    enum class LineResult { Message, Skipped, NeedMore };
    LineResult NextLine(std::string_view &message);
    [[noreturn]] void Fail(std::string text);
    [[noreturn]] void FailLineTooLong();
    void ThrowIfFailed() const;

    size_t maxMessageSize_;
    std::string buffer_;
    size_t start_ = 0;   // first byte not yet returned
    size_t scanned_ = 0; // bytes after start_ already searched for LF
    std::string failure_;
};
