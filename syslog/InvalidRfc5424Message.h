#pragma once
// The error of the RFC 5424 message layer: a field, timestamp, structured
// data text or received message that RFC 5424 does not allow. The message
// says what is wrong and, for text that was read, at which byte offset.

#include "syslog/IdSysLogMessage.h"

class EInvalidRfc5424Message : public EInvalidSyslogMessage {
public:
    using EInvalidSyslogMessage::EInvalidSyslogMessage;
};
