#pragma once
// The window's send options: transport, framing, format, IP version, TLS
// settings and the TAG / RFC 5424 fields. A plain value: the options window
// edits one, SendOptionsStore keeps one between runs, and the send path and
// the preview read one. The defaults are the window's own send: one RFC 3164
// datagram over UDP and IPv4, without a TAG.

#include "net/IPVersionChoice.h"
#include "net/StreamFraming.h"
#include "net/StreamSender.h"
#include "syslog/OutgoingMessage.h"

#include <QString>

#include <cstdint>
#include <string>

enum class SendTransport { Udp, Tcp, Tls };

struct SendOptions {
    SendTransport transport = SendTransport::Udp;
    StreamFraming framing = StreamFraming::OctetCounting; // TCP and TLS
    IPVersionChoice ipVersion = IPVersionChoice::IPv4;

    // TLS: CA, client certificate and key files (PEM), the name the server's
    // certificate must carry (empty: the IP field's text), and no
    // verification at all when `insecure` is set.
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    std::string serverName;
    bool insecure = false;

    // Format and the TAG / RFC 5424 fields.
    OutgoingMessageFields message;

    bool operator==(const SendOptions &) const = default;

    bool IsStream() const { return transport != SendTransport::Udp; }
    // Whether a send with these options is the window's own send: UDP,
    // RFC 3164, IPv4 and no TAG. Settings that such a send does not use
    // (TLS files, MSGID, structured data) do not count.
    bool UsesPlainSend() const;
    // What differs from the plain send, in a few words ("TCP · RFC 5424");
    // empty when UsesPlainSend().
    QString Summary() const;

    TlsClientSettings Tls() const;
    // The stream sender's settings for a destination (TCP or TLS only).
    StreamSenderSettings StreamSettings(const std::string &host, int32_t port) const;
};

// What is wrong with the options that a send would use, field by field;
// empty texts for fields that are fine or not in use. The checks are the
// library's own: RFC 5424's field rules, its structured-data grammar, and
// loading the TLS files into a TLS context.
struct SendOptionProblems {
    QString appName;
    QString procId;
    QString msgId;
    QString structuredData;
    QString caFile;
    QString certificate; // the certificate and key files together

    bool Any() const;
};

SendOptionProblems FindProblems(const SendOptions &options);
