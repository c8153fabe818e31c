#pragma once
// Root of every exception the system raises, plus the runtime's own
// conversion, range and operating-system errors.
//
// Messages are plain texts. Where a message embeds user text it is built by
// concatenation, never by handing that text to a printf-style formatter.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not a number, a day the month lacks, an assignment between
// unrelated classes.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A value outside its type's range ("Range check error").
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

// A failed operating-system call, with the system's own text for the code.
class EOSError : public Exception {
public:
    explicit EOSError(int errorCode);
    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};

// Replaces the first "%s" of a fixed message pattern with text. The text is
// inserted as it is; it is never interpreted as a pattern.
std::string FillPlaceholder(const std::string &pattern, const std::string &text);
