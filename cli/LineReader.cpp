/*
 * Splits a descriptor's bytes into lines inside one growable buffer. Next scans the pending range
 * for an LF and returns a view into the buffer, calling Fill only when no whole line is pending.
 * Fill moves the unfinished tail to the front and reads behind it. Ready repeats Next's scan
 * without reading, so a caller can tell whether Next would block.
 */
#include "cli/LineReader.h"

#include "cli/StopSignal.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kBlockSize = 64 * 1024;

std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(kBlockSize) {}

bool LineReader::Next(std::string_view &line)
{
    for (;;) {
        const char *pending = buffer_.data() + begin_;
        const size_t length = end_ - begin_;
        if (const void *lineFeed = std::memchr(pending, '\n', length)) {
            const size_t lineLength = static_cast<size_t>(static_cast<const char *>(lineFeed) - pending);
            line = WithoutCarriageReturn({pending, lineLength});
            // Skipping the LF as well means "ab\r\ncd" yields "ab", and the next scan starts at
            // 'c'.
            begin_ += lineLength + 1;
            return true;
        }
        if (ended_) {
            if (length == 0)
                return false;
            line = WithoutCarriageReturn({pending, length});
            begin_ = end_;
            return true;
        }
        // After a failed read, the loop runs once more so that a leftover without an LF comes back
        // as the last line; a stop request returns false instead.
        if (!Fill()) {
            ended_ = true;
            if (StopRequested())
                return false; // not half a line
        }
    }
}

bool LineReader::Ready() const
{
    return ended_ || std::memchr(buffer_.data() + begin_, '\n', end_ - begin_) != nullptr;
}

bool LineReader::Fill()
{
    // Keep the unfinished line, at the front; grow for a line longer than the buffer.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // A buffer filled entirely by one unfinished line doubles, for example from 64 KiB to 128 KiB,
    // so the read always has room.
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    for (;;) {
        const ssize_t count = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (count > 0) {
            end_ += static_cast<size_t>(count);
            return true;
        }
        // An interrupted read is retried unless a stop was asked for, so Ctrl-C can end a blocked
        // read.
        if (count < 0 && errno == EINTR && !StopRequested())
            continue;
        return false;
    }
}
