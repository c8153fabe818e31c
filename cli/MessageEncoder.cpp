/*
 * Chooses the encoder by format: RFC 5424 gets its own, and any other format gets the batch
 * encoder. Argument text is validated with a trial encode, which turns EInvalidSyslogMessage into
 * a UsageError. The "seq=N " mark is built with to_chars into a small stack buffer.
 */
#include "cli/MessageEncoder.h"

#include "cli/BatchMessageEncoder.h"
#include "cli/Rfc5424MessageEncoder.h"

#include <charconv>

std::unique_ptr<MessageEncoder> MakeMessageEncoder(const MessageSettings &settings)
{
    if (settings.format == SyslogFormat::kRfc5424)
        return std::make_unique<Rfc5424MessageEncoder>(settings);
    return std::make_unique<BatchMessageEncoder>(settings);
}

void CheckMessageText(const MessageSettings &settings, const std::string &text)
{
    try {
        const auto encoder = MakeMessageEncoder(settings);
        // Refresh comes first, because the interface requires the clock to be read before
        // encoding.
        encoder->Refresh();
        encoder->Encode(text);
    } catch (const EInvalidSyslogMessage &error) {
        throw UsageError("the message cannot be sent: " + error.Message());
    }
}

void AppendSequenceMark(std::string &out, uint64_t sequence)
{
    // 24 characters exceed the 20 digits of the largest uint64_t, so to_chars always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, sequence).ptr;
    out.append("seq=");
    out.append(digits, end);
    out.push_back(' ');
}

std::string SequenceMark(uint64_t sequence)
{
    std::string mark;
    // Sequence 0 means no mark, so the result is empty.
    if (sequence > 0)
        AppendSequenceMark(mark, sequence);
    return mark;
}
