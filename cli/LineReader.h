#pragma once
// Lines of a file descriptor (standard input), read in large blocks.
//
// The lines are those of the line-by-line reading that encode uses: split
// at LF, a CR before the LF dropped, a last line without LF still a line.
// Unlike a stream it can tell whether the next line is already there, so a
// send run batches what a fast producer has written and still sends a line
// from a slow one (tail -F) at once.

#include <cstddef>
#include <string_view>
#include <vector>

class LineReader {
public:
    explicit LineReader(int fd);

    // The next line, valid until the next call. False at the end of the
    // input, on a read error, or when a stop was requested during a read.
    bool Next(std::string_view &line);

    // Whether Next answers without waiting for more input.
    bool Ready() const;

private:
    // Reads more input behind what is pending; false at the end.
    bool Fill();

    const int fd_;
    std::vector<char> buffer_;
    size_t begin_ = 0; // the pending input is buffer_[begin_, end_)
    size_t end_ = 0;
    bool ended_ = false;
};
