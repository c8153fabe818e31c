/*
 * Defines the transport options, reads them into TransportSettings and derives a stream sender's
 * settings from them. AddTransportOptions registers the options that ReadTransportSettings later
 * reads. The reader checks the transport name, the address family and the framing, and refuses
 * options the chosen transport has no use for. StreamSenderSettingsFor then passes the TLS
 * settings on for tls only.
 */
#include "cli/TransportOptions.h"

namespace {

// Options refused with udp; the TLS options below are refused with any transport but tls.
constexpr const char *kStreamOptions[] = {"framing"};
constexpr const char *kTlsOptions[] = {"ca-file", "cert-file", "key-file", "server-name", "insecure"};

IPVersionChoice ReadIPVersion(const CommandLine &commandLine)
{
    // --ip-version has no default, so leaving it out gives Automatic, and any text but 4 or 6 is a
    // usage error.
    const auto text = commandLine.ValueIfSet("ip-version");
    if (!text)
        return IPVersionChoice::Automatic;
    if (*text == "4")
        return IPVersionChoice::IPv4;
    if (*text == "6")
        return IPVersionChoice::IPv6;
    throw UsageError("--ip-version: '" + *text + "' is neither 4 nor 6");
}

} // namespace

std::string_view TransportName(Transport transport)
{
    switch (transport) {
    case Transport::Tcp:
        return "tcp";
    case Transport::Tls:
        return "tls";
    case Transport::Udp:
        // Udp breaks out to the return after the switch, which also covers any value outside the
        // three enumerators.
        break;
    }
    return "udp";
}

Transport TransportFromOption(const CommandLine &commandLine)
{
    const std::string text = commandLine.Value("transport");
    // Matching against TransportName keeps the accepted texts the same as the printed names; the
    // comparison is exact, so "UDP" is refused.
    for (const Transport transport : {Transport::Udp, Transport::Tcp, Transport::Tls}) {
        if (text == TransportName(transport))
            return transport;
    }
    throw UsageError("--transport: '" + text + "' is none of udp, tcp, tls");
}

void AddTransportOptions(CommandLine &commandLine)
{
    commandLine.AddOption("transport",
                          "udp (the default: one datagram per message), tcp or tls (one connection for the "
                          "whole run, each message framed).",
                          "name", "udp");
    commandLine.AddOption("framing",
                          "For tcp and tls: octet-counting (the default, \"LEN MSG\") or non-transparent "
                          "(MSG and LF; an LF inside a message splits it at the collector).",
                          "name", "octet-counting");
    commandLine.AddOption("ip-version",
                          "4 or 6: the address family to reach --host with. By default an address text "
                          "decides, and a name is reached over IPv6 only when it has no IPv4 address.",
                          "4|6");
    commandLine.AddOption("ca-file",
                          "For tls: CA certificates (PEM) to verify the collector with, instead of "
                          "the system's.",
                          "file");
    commandLine.AddOption("cert-file", "For tls: client certificate (PEM) for collectors that ask for one.", "file");
    commandLine.AddOption("key-file", "For tls: the client certificate's key (PEM); default: in --cert-file.", "file");
    commandLine.AddOption("server-name",
                          "For tls: the name (or address) the collector's certificate must carry, also sent "
                          "as SNI (default: the --host text).",
                          "name");
    commandLine.AddOption("insecure", "For tls: do not verify the collector's certificate at all.");
}

TransportSettings ReadTransportSettings(const CommandLine &commandLine)
{
    TransportSettings settings;
    settings.transport = TransportFromOption(commandLine);
    settings.ipVersion = ReadIPVersion(commandLine);
    // An option that only one transport uses, given with another, is a
    // mistake worth stopping for: the user expects it to do something.
    const std::string given = " (not --transport " + std::string(TransportName(settings.transport)) + ")";
    if (settings.transport == Transport::Udp)
        commandLine.RefuseUnless(kStreamOptions, "--transport tcp or tls" + given);
    // tcp refuses the TLS options just as udp does, while --framing is accepted with tls.
    if (settings.transport != Transport::Tls)
        commandLine.RefuseUnless(kTlsOptions, "--transport tls" + given);
    const std::string framing = commandLine.Value("framing");
    const auto framingValue = StreamFramingFromName(framing);
    if (!framingValue)
        throw UsageError("--framing: '" + framing + "' is neither octet-counting nor non-transparent");
    settings.framing = *framingValue;
    // Read for every transport, but only a tls run passes them on, in StreamSenderSettingsFor.
    settings.tls.caFile = commandLine.Value("ca-file");
    settings.tls.certFile = commandLine.Value("cert-file");
    settings.tls.keyFile = commandLine.Value("key-file");
    settings.tls.serverName = commandLine.Value("server-name");
    settings.tls.insecure = commandLine.IsSet("insecure");
    // A key without a certificate is refused, while a certificate alone is accepted, its key then
    // taken from the same file as --key-file's help says.
    if (!settings.tls.keyFile.empty() && settings.tls.certFile.empty())
        throw UsageError("--key-file needs --cert-file");
    return settings;
}

StreamSenderSettings StreamSenderSettingsFor(const std::string &host, int32_t port, const TransportSettings &transport)
{
    StreamSenderSettings settings;
    settings.host = host;
    settings.port = port;
    settings.ipVersion = transport.ipVersion;
    settings.framing = transport.framing;
    // For tcp the tls field stays empty; StreamSink tells the two transports apart by whether it
    // holds a value.
    if (transport.transport == Transport::Tls)
        settings.tls = transport.tls;
    return settings;
}

std::string TransportOptionsHelp()
{
    return "Transports: udp sends each message as one datagram (RFC 3164 messages cut to\n"
           "1024 bytes, as the window sends them). tcp and tls keep one connection for the\n"
           "whole run; when it breaks, the message goes again over one new connection, and\n"
           "when that fails too the run stops with the system's message (exit status 1).\n"
           "A collector that stops reading fails the run after 5 seconds.\n"
           "Framing on tcp and tls: octet-counting (the default) sends \"LEN MSG\", so any\n"
           "byte may be in a message; non-transparent sends the message and an LF, and an\n"
           "LF inside the text then starts a new message at the collector.\n"
           "TLS verifies the collector's certificate against the system's CAs, or\n"
           "--ca-file: when --host is an IP address the certificate must carry that\n"
           "address, otherwise one of its DNS names must match --server-name or --host.\n";
}
