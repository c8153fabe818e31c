#include "net/FrameReader.h"

#include "net/StreamErrors.h"

#include <cstring>

namespace {

// More digits than this cannot be a sane MSG-LEN; such a frame is read up to
// its LF instead, which keeps the wait for a header's end short.
constexpr size_t kMaxLengthDigits = 10;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

FrameReader::FrameReader(size_t maxMessageSize) : maxMessageSize_(maxMessageSize)
{
}

void FrameReader::Feed(std::string_view bytes)
{
    ThrowIfFailed();
    // Drop what has been returned before appending, so the buffer only ever
    // holds the frame in progress.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

bool FrameReader::Next(std::string_view &message)
{
    ThrowIfFailed();
    while (BufferedSize() > 0) {
        const Header header = ReadHeader();
        if (header.kind == Header::Incomplete)
            return false;
        if (header.kind == Header::LineEnded) {
            const LineResult line = NextLine(message);
            if (line == LineResult::NeedMore)
                return false;
            if (line == LineResult::Message)
                return true;
            continue; // an empty line was skipped
        }
        if (header.length > maxMessageSize_)
            Fail("frame length " + std::to_string(header.length) + " exceeds the limit of " +
                 std::to_string(maxMessageSize_) + " bytes");
        if (BufferedSize() < header.headerSize + header.length)
            return false;
        message = std::string_view(buffer_).substr(start_ + header.headerSize, header.length);
        start_ += header.headerSize + header.length;
        scanned_ = 0;
        return true;
    }
    return false;
}

std::optional<std::string_view> FrameReader::Finish()
{
    ThrowIfFailed();
    if (BufferedSize() == 0)
        return std::nullopt;
    const Header header = ReadHeader();
    if (header.kind == Header::OctetCounted)
        Fail("stream ended inside a frame of " + std::to_string(header.length) + " bytes (" +
             std::to_string(BufferedSize() - header.headerSize) + " received)");
    // The rest lacks only its LF (digits alone count as such a message).
    std::string_view rest = std::string_view(buffer_).substr(start_);
    start_ = buffer_.size();
    scanned_ = 0;
    if (!rest.empty() && rest.back() == '\r')
        rest.remove_suffix(1);
    if (rest.size() > maxMessageSize_)
        FailLineTooLong();
    if (rest.empty())
        return std::nullopt;
    return rest;
}

FrameReader::Header FrameReader::ReadHeader() const
{
    const std::string_view held = std::string_view(buffer_).substr(start_);
    size_t digits = 0;
    size_t length = 0;
    while (digits < held.size() && digits <= kMaxLengthDigits && IsDigit(held[digits])) {
        length = length * 10 + static_cast<size_t>(held[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits > kMaxLengthDigits)
        return {Header::LineEnded};
    if (digits == held.size())
        return {Header::Incomplete};
    if (held[digits] != ' ')
        return {Header::LineEnded};
    return {Header::OctetCounted, length, digits + 1};
}

// The message up to the next LF.
FrameReader::LineResult FrameReader::NextLine(std::string_view &message)
{
    const char *begin = buffer_.data() + start_;
    const size_t held = BufferedSize();
    const void *lf = std::memchr(begin + scanned_, '\n', held - scanned_);
    if (!lf) {
        scanned_ = held;
        // Room for the largest message and the CR before its LF.
        if (held > maxMessageSize_ + 1)
            FailLineTooLong();
        return LineResult::NeedMore;
    }
    size_t length = static_cast<size_t>(static_cast<const char *>(lf) - begin);
    start_ += length + 1;
    scanned_ = 0;
    if (length > 0 && begin[length - 1] == '\r')
        --length;
    if (length > maxMessageSize_)
        FailLineTooLong();
    if (length == 0)
        return LineResult::Skipped;
    message = std::string_view(begin, length);
    return LineResult::Message;
}

void FrameReader::Fail(std::string text)
{
    failure_ = std::move(text);
    buffer_.clear();
    buffer_.shrink_to_fit();
    start_ = 0;
    scanned_ = 0;
    throw FrameError(failure_);
}

// A non-transparent frame over the limit. One text whether its LF came in
// the same chunk or never arrived: the error must not depend on how the
// bytes were cut.
void FrameReader::FailLineTooLong()
{
    Fail("line longer than the limit of " + std::to_string(maxMessageSize_) + " bytes");
}

void FrameReader::ThrowIfFailed() const
{
    if (!failure_.empty())
        throw FrameError(failure_);
}
