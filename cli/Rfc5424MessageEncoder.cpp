/*
 * Keeps one RFC 5424 message object for the whole run. The constructor copies the header fields,
 * the structured data, the BOM and any fixed time stamp into it once. Refresh restamps it only
 * when no time stamp was given. Encode rebuilds MSG in msg_ and encodes into encoded_, and the
 * view it returns stays valid only until the next Encode.
 */
#include "cli/Rfc5424MessageEncoder.h"

Rfc5424MessageEncoder::Rfc5424MessageEncoder(const MessageSettings &settings)
    : fixedTimestamp_(settings.timestamp.has_value())
{
    message_.SetFacility(settings.facility);
    message_.SetSeverity(settings.severity);
    if (settings.hostname)
        message_.SetHostname(*settings.hostname);
    message_.SetAppName(settings.appName);
    message_.SetProcId(settings.procId);
    message_.SetMsgId(settings.msgId);
    message_.SetSd(settings.structuredData);
    message_.SetBom(settings.bom);
    // RFC 5424 carries the year and the offset, so a given time goes out as
    // it is, whatever its year.
    if (settings.timestamp)
        message_.SetTimestamp(Rfc5424Timestamp::FromLocalDateTime(*settings.timestamp));
}

void Rfc5424MessageEncoder::Refresh()
{
    if (!fixedTimestamp_)
        message_.StampNow();
}

// A sequence of 0 adds no mark, so numbering starts at 1. The reused buffers avoid allocating for
// each message once they have grown.
std::string_view Rfc5424MessageEncoder::Encode(std::string_view text, uint64_t sequence)
{
    msg_.clear();
    if (sequence > 0)
        AppendSequenceMark(msg_, sequence);
    msg_.append(text);
    message_.SetMsg(msg_);
    message_.EncodeTo(encoded_);
    return encoded_;
}
