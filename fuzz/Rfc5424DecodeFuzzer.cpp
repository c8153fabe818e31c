// libFuzzer target: decoding arbitrary bytes as an RFC 5424 message, and the
// per-message choice of format for received text.
//
// Besides the sanitizers' checks it verifies what decoding promises: a
// refusal names an offset inside the text; a decoded message encodes without
// refusal, the encoded text decodes to an equal message, and encoding that
// gives the same bytes again (decode -> encode -> decode is stable).

#include "syslog/ReceivedMessage.h"
#include "syslog/Rfc5424Message.h"

#include "base/Clock.h"
#include "base/DateTime.h"
#include "net/IdStack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "RFC 5424 decoding property violated: %s\n", what);
        std::abort();
    }
}

// The number after the last " at offset " of an error text, or -1.
long long ReportedOffset(const std::string &error)
{
    const size_t at = error.rfind(" at offset ");
    if (at == std::string::npos)
        return -1;
    return std::atoll(error.c_str() + at + 11);
}

void CheckRoundTrip(const Rfc5424Message &decoded)
{
    std::string encoded;
    try {
        decoded.EncodeTo(encoded);
    } catch (const EInvalidRfc5424Message &error) {
        std::fprintf(stderr, "encoding refused a decoded message: %s\n", error.what());
        Check(false, "a decoded message encodes");
    }
    Check(encoded.size() <= Rfc5424Message::kMaxMessageLength, "encoded length");
    Check(LooksLikeRfc5424(encoded), "encoded text is recognised as RFC 5424");
    std::optional<Rfc5424Message> again;
    try {
        again = Rfc5424Message::Decode(encoded);
    } catch (const EInvalidRfc5424Message &error) {
        std::fprintf(stderr, "decoding refused an encoded message: %s\n", error.what());
        Check(false, "an encoded message decodes");
    }
    Check(*again == decoded, "decode -> encode -> decode gives the same message");
    Check(again->EncodeText() == encoded, "encoding is stable");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with summer time, so that converting stamps to local time
    // crosses offsets.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // Every message the fuzzer creates carries one fixed host name, so no
    // name lookup runs while fuzzing.
    SetHostNameQueryForTesting([] { return std::string("fuzzhost"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    Clock::ScopedFixedNow now(EncodeDate(2026, 12, 13) + EncodeTime(10, 58, 48, 123));

    try {
        CheckRoundTrip(Rfc5424Message::Decode(text));
    } catch (const EInvalidRfc5424Message &error) {
        const long long offset = ReportedOffset(error.Message());
        Check(offset <= static_cast<long long>(size), "a refusal names an offset inside the text");
        Check(offset >= 0 || size > Rfc5424Message::kMaxMessageLength, "a refusal names its offset");
    }

    // The strict structured-data check must agree with itself: what it
    // accepts is kept byte for byte and rebuilds to the same text.
    try {
        const StructuredData sd = StructuredData::Parse(text);
        Check(sd.Text() == text, "structured data kept byte for byte");
        StructuredData rebuilt;
        for (const SdElement &element : sd.Elements())
            rebuilt.Add(element);
        Check(rebuilt.Text() == text, "accepted structured data rebuilds to the same text");
    } catch (const EInvalidRfc5424Message &error) {
        Check(ReportedOffset(error.Message()) <= static_cast<long long>(size), "structured data offset inside");
    }

    // Received text never raises, whichever format it is read as.
    static ReceivedMessageDecoder decoder;
    const ReceivedMessage received = decoder.Decode(text, "127.0.0.1");
    Check(received.pri < 192, "PRI in range");
    Check(received.format == SyslogFormat::kRfc3164 || LooksLikeRfc5424(text), "RFC 5424 only when it starts so");
    Check(received.format == SyslogFormat::kRfc5424 || received.raw.size() <= 1024, "RFC 3164 reads 1024 bytes");
    return 0;
}
