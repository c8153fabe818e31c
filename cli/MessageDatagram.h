#pragma once
// The datagram of one message text, encoded by the message object exactly as
// the syslog client encodes it for a send at a given moment.
//
// The header carries whole seconds, so every send of the same message within
// one second of the clock is the same datagram (the syslog client's own
// contract: two sends within a second give identical bytes). Encoding once
// per second instead of once per send keeps a fast send loop close to the
// rate of the socket itself; the bytes on the wire do not change.

#include "base/DateTime.h"
#include "net/IdGlobal.h"
#include "syslog/IdSysLogMessage.h"

#include <cstdint>
#include <memory>

class MessageDatagram {
public:
    // stamp: each send takes the moment of sending as the message's
    // Timestamp, as SendLogText does; otherwise the message keeps its own
    // (which encoding still replaces when it lies in another year).
    MessageDatagram(std::unique_ptr<TIdSysLogMessage> message, bool stamp);

    // The datagram bytes for a send at `now` (the current local time), one
    // byte per character of the encoded text, as the UDP client sends a text.
    const TIdBytes &At(TDateTime now);

private:
    void Encode(TDateTime now, int64_t second);

    std::unique_ptr<TIdSysLogMessage> message_;
    const bool stamp_;
    bool encoded_ = false;
    int64_t encodedSecond_ = 0;
    // Moments in [validFrom_, validUntil_) surely fall in the encoded second,
    // which spares the exact check on almost every send.
    TDateTime validFrom_ = 0;
    TDateTime validUntil_ = 0;
    TIdBytes datagram_;
};
