#pragma once
// Character rules RFC 5424 shares between its header fields, its structured
// data and its timestamp, and a cursor that reads such text while keeping
// track of the offset an error is reported at.

#include "syslog/InvalidRfc5424Message.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Rfc5424Text {

// The value that stands for an empty field.
inline constexpr std::string_view kNil = "-";

// PRINTUSASCII: the visible US-ASCII characters 33 to 126.
constexpr bool IsPrintUsAscii(char c) noexcept
{
    return c >= 33 && c <= 126;
}

// SD-NAME characters: PRINTUSASCII except '=', ']' and '"' (SP is outside
// PRINTUSASCII already).
constexpr bool IsSdNameChar(char c) noexcept
{
    return IsPrintUsAscii(c) && c != '=' && c != ']' && c != '"';
}

constexpr bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Offset of the first byte that does not belong to a valid UTF-8 sequence
// (overlong forms, surrogates and code points above U+10FFFF included), or
// npos when the whole text is valid.
size_t FirstInvalidUtf8(std::string_view text) noexcept;

// Why a header field's value is refused ("APP-NAME is longer than 48
// characters"), or empty when it is fine. A nil value ("" or "-") is fine.
std::string HeaderFieldProblem(std::string_view fieldName, std::string_view value, size_t maxLength);
// Raises EInvalidRfc5424Message with that text when there is a problem.
void CheckHeaderField(std::string_view fieldName, std::string_view value, size_t maxLength);

// Reads text from left to right. Errors name the byte offset in the whole
// text, counted from zero.
class Cursor {
public:
    // `context` starts every error ("structured data", "RFC 5424 message");
    // `offsetBase` is added to the offsets errors name, for text that is
    // part of a larger one.
    Cursor(std::string_view text, std::string_view context, size_t offsetBase = 0) noexcept
        : text_(text), context_(context), offsetBase_(offsetBase) {}

    bool AtEnd() const noexcept { return position_ >= text_.size(); }
    // The byte at the position; '\0' at the end (callers test AtEnd first
    // where a zero byte could matter).
    char Peek() const noexcept { return AtEnd() ? '\0' : text_[position_]; }
    size_t Position() const noexcept { return position_; }
    void Advance(size_t count = 1) noexcept { position_ += count; }
    std::string_view Text() const noexcept { return text_; }
    std::string_view Rest() const noexcept { return AtEnd() ? std::string_view() : text_.substr(position_); }

    // Consumes c or fails with "expected <what> at offset N".
    void Expect(char c, std::string_view what);
    // The run of bytes up to (not including) the next SP or the end.
    std::string_view TakeToken() noexcept;

    // Raises "<context>: <what> at offset <offset + offsetBase>".
    [[noreturn]] void Fail(std::string_view what, size_t offset) const;
    [[noreturn]] void Fail(std::string_view what) const { Fail(what, position_); }

private:
    std::string_view text_;
    std::string_view context_;
    size_t offsetBase_;
    size_t position_ = 0;
};

} // namespace Rfc5424Text
