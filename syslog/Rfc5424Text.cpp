/*
 * Implements the shared RFC 5424 character checks and the Cursor's reading steps; each failure
 * becomes an EInvalidRfc5424Message, with Cursor::Fail adding its context and shifting the offset
 * by offsetBase.
 */
#include "syslog/Rfc5424Text.h"

#include "base/Utf8.h"

#include <algorithm>

namespace Rfc5424Text {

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
        // A zero length marks an invalid sequence; the offset returned is that sequence's first
        // byte.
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
    // Length is checked before characters, and the offset in the character error counts from the
    // start of the value, not of a message.
    if (value.size() > maxLength)
        return std::string(fieldName) + " is longer than " + std::to_string(maxLength) + " characters";
    for (size_t i = 0; i < value.size(); ++i) {
        if (!IsPrintUsAscii(value[i]))
            return std::string(fieldName) + " has a character outside printable US-ASCII (33 to 126) at offset " +
                   std::to_string(i);
    }
    return {};
}

void CheckHeaderField(std::string_view fieldName, std::string_view value, size_t maxLength)
{
    if (const std::string problem = HeaderFieldProblem(fieldName, value, maxLength); !problem.empty())
        throw EInvalidRfc5424Message(problem);
}

void Cursor::Expect(char c, std::string_view what)
{
    if (AtEnd() || text_[position_] != c)
        Fail("expected " + std::string(what));
    ++position_;
}

std::string_view Cursor::TakeToken() noexcept
{
    // The min guards against a position that Advance has moved past the end, giving an empty token
    // there.
    const size_t start = std::min(position_, text_.size());
    size_t end = text_.find(' ', start);
    if (end == std::string_view::npos)
        end = text_.size();
    // The SP itself is left for the caller, which expects it next.
    position_ = end;
    return text_.substr(start, end - start);
}

void Cursor::Fail(std::string_view what, size_t offset) const
{
    throw EInvalidRfc5424Message(std::string(context_) + ": " + std::string(what) + " at offset " +
                                 std::to_string(offsetBase_ + offset));
}

} // namespace Rfc5424Text
