#pragma once
// The syslog client: a UDP client whose port defaults to the syslog port 514
// and which sends syslog messages, each as one datagram. It never waits for
// or reads an answer.

#include "net/IdUDPClient.h"
#include "syslog/IdSysLogMessage.h"

#include <string>

class TIdSysLog : public TIdUDPClient {
    Q_OBJECT
    // Published again so that a client left at 514 stores no port.
    Q_PROPERTY(int32_t Port READ Port WRITE SetPort)
public:
    static constexpr int32_t DefaultPort = 514;

    Q_INVOKABLE explicit TIdSysLog(QObject *owner = nullptr);

    TIdSocketHandle *EnsureBinding() override;

    // Sends message to Host:Port. With stamp the message's Timestamp is first
    // set to the current local time; otherwise only its encoding may re-stamp
    // a Timestamp of another year. The caller keeps the message.
    void SendLogMessage(TIdSysLogMessage &message, bool stamp);

    // Builds a message from text (unchanged, no TAG added), facility and
    // severity, stamps it with the current time, sends it and frees it.
    void SendLogText(const std::string &text, TIdSyslogFacility facility, TIdSyslogSeverity severity);
};
