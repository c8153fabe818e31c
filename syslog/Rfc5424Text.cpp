#include "syslog/Rfc5424Text.h"

#include <algorithm>

namespace Rfc5424Text {
namespace {

// Length of the valid UTF-8 sequence starting at `at`, or 0 when the byte
// there does not start one.
size_t Utf8SequenceLength(std::string_view text, size_t at) noexcept
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (length > text.size() - at)
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

size_t FirstInvalidUtf8(std::string_view text) noexcept
{
    size_t at = 0;
    while (at < text.size()) {
        // Plain ASCII is by far the common case: skip it a byte at a time
        // without the sequence rules.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

std::string HeaderFieldProblem(std::string_view fieldName, std::string_view value, size_t maxLength)
{
    if (value.empty() || value == kNil)
        return {};
    if (value.size() > maxLength)
        return std::string(fieldName) + " is longer than " + std::to_string(maxLength) + " characters";
    for (size_t i = 0; i < value.size(); ++i) {
        if (!IsPrintUsAscii(value[i]))
            return std::string(fieldName) + " has a character outside printable US-ASCII (33 to 126) at offset " +
                   std::to_string(i);
    }
    return {};
}

void Cursor::Expect(char c, std::string_view what)
{
    if (AtEnd() || text_[position_] != c)
        Fail("expected " + std::string(what));
    ++position_;
}

std::string_view Cursor::TakeToken() noexcept
{
    const size_t start = std::min(position_, text_.size());
    size_t end = text_.find(' ', start);
    if (end == std::string_view::npos)
        end = text_.size();
    position_ = end;
    return text_.substr(start, end - start);
}

void Cursor::Fail(std::string_view what, size_t offset) const
{
    throw EInvalidRfc5424Message(std::string(context_) + ": " + std::string(what) + " at offset " +
                                 std::to_string(offsetBase_ + offset));
}

} // namespace Rfc5424Text
