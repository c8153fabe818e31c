/*
 * Builds syslog messages and sends each through the UDP client's SendText; SendLogText makes a
 * stamped message from plain text and hands it to SendLogMessage.
 */
#include "syslog/IdSysLog.h"

#include "base/Clock.h"

TIdSysLog::TIdSysLog(QObject *owner) : TIdUDPClient(owner)
{
    SetPort(DefaultPort);
}

TIdSocketHandle *TIdSysLog::EnsureBinding()
{
    return TIdUDPClient::EnsureBinding();
}

void TIdSysLog::SendLogMessage(TIdSysLogMessage &message, bool stamp)
{
    if (stamp)
        message.SetTimestamp(Clock::Now());
    SendText(message.EncodeText());
}

void TIdSysLog::SendLogText(const std::string &text, TIdSyslogFacility facility, TIdSyslogSeverity severity)
{
    TIdSysLogMessage message; // freed on every path, also when the send raises
    message.Msg()->SetText(text);
    message.SetFacility(facility);
    message.SetSeverity(severity);
    SendLogMessage(message, true);
}
