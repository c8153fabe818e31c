/*
 * Interprets SendOptions for the window: whether the plain send suffices, a short summary of what
 * differs from it, and the TLS and stream settings derived from the options. FindProblems checks
 * only the fields that the chosen format and transport use, producing one text per field. It runs
 * the same parsers and TLS context setup that sending would, and catches their Exception messages.
 * SendOptionProblems::Any reports whether any of those texts is set.
 */
#include "app/SendOptions.h"

#include "base/Exceptions.h"
#include "net/TlsContext.h"
#include "syslog/Rfc5424Message.h"
#include "syslog/Rfc5424Text.h"
#include "syslog/StructuredData.h"

#include <QStringList>

namespace {

bool HasTag(const SendOptions &options)
{
    // The tag is built from APP-NAME and PROCID as RFC 3164 sends it; an empty result means no
    // TAG.
    return !Rfc3164Tag(options.message.appName, options.message.procId).empty();
}

QString TransportName(SendTransport transport)
{
    switch (transport) {
    case SendTransport::Tcp:
        return QStringLiteral("TCP");
    case SendTransport::Tls:
        return QStringLiteral("TLS");
    case SendTransport::Udp:
        // Udp, and any value outside the listed ones, reaches the return below.
        break;
    }
    return QStringLiteral("UDP");
}

QString HeaderFieldProblem(std::string_view name, const std::string &value, size_t maxLength)
{
    return QString::fromStdString(Rfc5424Text::HeaderFieldProblem(name, value, maxLength));
}

// The TLS error of a context built from `settings`, or empty.
QString TlsProblem(const TlsClientSettings &settings)
{
    try {
        // Built only to see whether it throws, then discarded at once.
        TlsContext context(settings);
    } catch (const Exception &error) {
        return QString::fromStdString(error.Message());
    }
    return {};
}

} // namespace

bool SendOptions::UsesPlainSend() const
{
    // All four must hold: UDP, RFC 3164, IPv4 only and no TAG.
    return transport == SendTransport::Udp && message.format == SyslogFormat::kRfc3164
        && ipVersion == IPVersionChoice::IPv4 && !HasTag(*this);
}

QString SendOptions::Summary() const
{
    // The plain send gets an empty summary, so nothing extra is shown.
    if (UsesPlainSend())
        return {};
    QStringList words;
    if (transport != SendTransport::Udp)
        words << TransportName(transport);
    // Framing matters only for TCP and TLS; the other framing, octet counting, is not listed.
    if (IsStream() && framing == StreamFraming::NonTransparent)
        words << QStringLiteral("LF framing");
    if (transport == SendTransport::Tls && insecure)
        words << QStringLiteral("not verified");
    if (message.format == SyslogFormat::kRfc5424)
        words << QStringLiteral("RFC 5424");
    else if (HasTag(*this))
        words << QStringLiteral("TAG");
    if (ipVersion == IPVersionChoice::IPv6)
        words << QStringLiteral("IPv6");
    else if (ipVersion == IPVersionChoice::Automatic)
        words << QStringLiteral("IPv4/IPv6");
    // For example, TLS with RFC 5424 and IPv6 gives "TLS · RFC 5424 · IPv6".
    return words.join(QStringLiteral(" \u00b7 "));
}

TlsClientSettings SendOptions::Tls() const
{
    TlsClientSettings tls;
    tls.caFile = caFile;
    tls.certFile = certFile;
    tls.keyFile = keyFile;
    tls.serverName = serverName;
    tls.insecure = insecure;
    return tls;
}

StreamSenderSettings SendOptions::StreamSettings(const std::string &host, int32_t port) const
{
    StreamSenderSettings settings;
    // Host and port are whatever the caller passes; OptionSender passes empty and 0, and gives
    // them with each send instead.
    settings.host = host;
    settings.port = port;
    settings.ipVersion = ipVersion;
    settings.framing = framing;
    // tls is filled only for TLS; for TCP it keeps StreamSenderSettings' default.
    if (transport == SendTransport::Tls)
        settings.tls = Tls();
    return settings;
}

bool SendOptionProblems::Any() const
{
    // Any checks only the fields listed here, so a new field in SendOptionProblems counts only
    // once it is added to this list.
    for (const QString *text : {&appName, &procId, &msgId, &structuredData, &caFile, &certificate})
        if (!text->isEmpty())
            return true;
    return false;
}

SendOptionProblems FindProblems(const SendOptions &options)
{
    SendOptionProblems problems;
    const OutgoingMessageFields &message = options.message;
    // APP-NAME and PROCID are checked for both formats, because RFC 3164 builds its TAG from them.
    problems.appName = HeaderFieldProblem("APP-NAME", message.appName, Rfc5424Message::kMaxAppNameLength);
    problems.procId = HeaderFieldProblem("PROCID", message.procId, Rfc5424Message::kMaxProcIdLength);
    if (message.format == SyslogFormat::kRfc5424) {
        problems.msgId = HeaderFieldProblem("MSGID", message.msgId, Rfc5424Message::kMaxMsgIdLength);
        try {
            // An empty field is checked as "-", the nil value of STRUCTURED-DATA, so leaving it
            // empty raises no problem.
            StructuredData::Parse(message.structuredData.empty() ? "-" : message.structuredData);
        } catch (const Exception &error) {
            problems.structuredData = QString::fromStdString(error.Message());
        }
    }
    if (options.transport == SendTransport::Tls) {
        // The CA alone, then the certificate and key alone, so that each
        // message stands next to the files it is about.
        if (!options.insecure && !options.caFile.empty()) {
            TlsClientSettings ca;
            ca.caFile = options.caFile;
            problems.caFile = TlsProblem(ca);
        }
        if (!options.certFile.empty() || !options.keyFile.empty()) {
            TlsClientSettings certificate;
            // No CA file is set and insecure is on, so this context stands for the certificate and
            // key alone.
            certificate.insecure = true;
            certificate.certFile = options.certFile;
            certificate.keyFile = options.keyFile;
            problems.certificate = TlsProblem(certificate);
        }
    }
    return problems;
}
