// libFuzzer target: decoding arbitrary bytes as a received syslog datagram.
//
// Besides the sanitizers' checks it verifies what decoding promises: it never
// raises, the priority stays consistent, the MSG is the tail of the text, and
// a decoded message encodes to a text that decodes to the same message.

#include "syslog/IdSysLogMessage.h"

#include "base/Clock.h"
#include "base/DateTime.h"
#include "net/IdStack.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "decoding property violated: %s\n", what);
        std::abort();
    }
}

// Receiver clocks that exercise the year rules: mid-year, both sides of the
// turn of the year, a leap day.
TDateTime ReceiverNow(uint8_t selector)
{
    switch (selector % 4) {
    case 0:
        return EncodeDate(2026, 6, 15) + EncodeTime(12, 34, 56, 0);
    case 1:
        return EncodeDate(2027, 1, 1) + EncodeTime(0, 0, 5, 0);
    case 2:
        return EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 0);
    default:
        return EncodeDate(2028, 2, 29) + EncodeTime(6, 0, 0, 0);
    }
}

void CheckConsistent(const TIdSysLogMessage &message)
{
    Check(message.Pri() < 192, "PRI in range");
    Check(message.Pri() == 8 * FacilityToNumber(message.Facility()) + SeverityToNumber(message.Severity()),
          "PRI matches facility and severity");
    const std::string &raw = message.RawText();
    const std::string &msg = message.Msg()->Text();
    Check(msg.size() <= raw.size() && raw.compare(raw.size() - msg.size(), msg.size(), msg) == 0, "MSG is the tail");
    Check(message.Hostname().find(' ') == std::string::npos, "host name without a space");
}

} // namespace

// Every message the fuzzer creates carries one fixed host name, so no name
// lookup runs while fuzzing.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetHostNameQueryForTesting([] { return std::string("fuzzhost"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    Clock::ScopedFixedNow now(ReceiverNow(data[0]));
    const TIdBytes bytes(data + 1, data + size);

    TIdSysLogMessage message;
    message.LoadFromDatagram(bytes, "127.0.0.1");
    Check(message.RawText().size() == std::min<size_t>(bytes.size(), 1024), "first 1024 bytes");
    CheckConsistent(message);

    // The message part's views may refuse a bracket that holds no number.
    try {
        (void)message.Msg()->Process();
        (void)message.Msg()->Content();
        (void)message.Msg()->PID();
    } catch (const Exception &) {
    }

    // A decoded message encodes to a text that decodes back to it, as long as
    // nothing was cut and the timestamp was not re-stamped.
    const TDateTime decodedStamp = message.Timestamp();
    const std::string encoded = message.EncodeText();
    Check(encoded.size() <= 1024, "encoded length");
    if (encoded.size() < 1024 && message.Timestamp() == decodedStamp) {
        TIdSysLogMessage again;
        again.SetRawText(encoded);
        CheckConsistent(again);
        Check(again.Pri() == message.Pri(), "round trip: PRI");
        Check(again.Timestamp() == message.Timestamp(), "round trip: timestamp");
        Check(again.Hostname() == message.Hostname(), "round trip: host name");
        Check(again.Msg()->Text() == message.Msg()->Text(), "round trip: MSG");
    }

    // Writing the whole text, beyond 1024 bytes, decodes as well.
    message.SetRawText(std::string(bytes.begin(), bytes.end()));
    CheckConsistent(message);
    return 0;
}
