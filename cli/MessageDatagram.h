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
#include "syslog/IdSysLogMessage.h"

#include <cstdint>
#include <memory>
#include <string>

class MessageDatagram {
public:
    // stamp: each send takes the moment of sending as the message's
    // Timestamp, as SendLogText does; otherwise the message keeps its own
    // (which encoding still replaces when it lies in another year).
    MessageDatagram(std::unique_ptr<TIdSysLogMessage> message, bool stamp);

    // The datagram text for a send at `now` (the current local time).
    const std::string &At(TDateTime now);

private:
    std::unique_ptr<TIdSysLogMessage> message_;
    const bool stamp_;
    bool encoded_ = false;
    int64_t encodedSecond_ = 0;
    std::string datagram_;
};
