/*
 * Reads and writes SendOptions through QSettings in INI format, with one key per field under the
 * send, tls and message groups. Enums are stored as words, taken from the small name tables or
 * from the library's own name functions. Each key is read on its own and falls back when it is
 * missing or not a known word. Every Load or Save opens its own QSettings, and Save syncs before
 * it returns.
 */
#include "app/SendOptionsStore.h"

#include <QSettings>

#include <array>
#include <utility>

namespace {

// The organisation and application names that place the user-scope settings file.
const QString kOrganisation = QStringLiteral("tidemark");
const QString kApplication = QStringLiteral("tidemark");

template <typename Value>
using NamedValues = std::array<std::pair<const char *, Value>, 3>;

const NamedValues<SendTransport> kTransports = {{
    {"udp", SendTransport::Udp},
    {"tcp", SendTransport::Tcp},
    {"tls", SendTransport::Tls},
}};

const NamedValues<IPVersionChoice> kIPVersions = {{
    {"4", IPVersionChoice::IPv4},
    {"6", IPVersionChoice::IPv6},
    {"auto", IPVersionChoice::Automatic},
}};

// Returns the value's word, or an empty string when the table has no entry for the value.
template <typename Value>
QString NameOf(const NamedValues<Value> &names, Value value)
{
    for (const auto &[name, named] : names)
        if (named == value)
            return QString::fromLatin1(name);
    return {};
}

// Matches the table's words exactly and case-sensitively; any other text, including the empty
// string a missing key gives, returns `fallback`.
template <typename Value>
Value ValueOf(const NamedValues<Value> &names, const QString &name, Value fallback)
{
    for (const auto &[text, value] : names)
        if (name == QLatin1String(text))
            return value;
    return fallback;
}

// A missing key reads as an empty string.
std::string Read(const QSettings &settings, const QString &key)
{
    return settings.value(key).toString().toStdString();
}

QString FramingName(StreamFraming framing)
{
    const std::string_view name = StreamFramingName(framing);
    return QString::fromLatin1(name);
}

// Only the exact RFC 5424 name selects RFC 5424; missing or unknown text reads as RFC 3164.
SyslogFormat FormatOf(const QString &name)
{
    return name == QLatin1String(SyslogFormatName(SyslogFormat::kRfc5424)) ? SyslogFormat::kRfc5424
                                                                            : SyslogFormat::kRfc3164;
}

} // namespace

std::unique_ptr<QSettings> SendOptionsStore::Open() const
{
    // An empty file name means the user's own settings file, in the platform's user-scope place.
    if (fileName_.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication);
    return std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
}

QString SendOptionsStore::FileName() const
{
    // Opens the settings only to ask for the path they use.
    return Open()->fileName();
}

SendOptions SendOptionsStore::Load() const
{
    const std::unique_ptr<QSettings> settings = Open();
    const SendOptions defaults;
    SendOptions options;
    options.transport = ValueOf(kTransports, settings->value("send/transport").toString(), defaults.transport);
    // A missing or unknown framing name gives no value, so the default framing is taken.
    options.framing = StreamFramingFromName(settings->value("send/framing").toString().toStdString())
                          .value_or(defaults.framing);
    options.ipVersion = ValueOf(kIPVersions, settings->value("send/ipVersion").toString(), defaults.ipVersion);
    options.message.format = FormatOf(settings->value("send/format").toString());
    options.caFile = Read(*settings, "tls/caFile");
    options.certFile = Read(*settings, "tls/certFile");
    options.keyFile = Read(*settings, "tls/keyFile");
    options.serverName = Read(*settings, "tls/serverName");
    options.insecure = settings->value("tls/insecure", false).toBool();
    options.message.appName = Read(*settings, "message/appName");
    options.message.procId = Read(*settings, "message/procId");
    options.message.msgId = Read(*settings, "message/msgId");
    // A missing structured-data key reads as "-".
    options.message.structuredData = settings->value("message/structuredData", "-").toString().toStdString();
    return options;
}

void SendOptionsStore::Save(const SendOptions &options) const
{
    const std::unique_ptr<QSettings> settings = Open();
    settings->setValue("send/transport", NameOf(kTransports, options.transport));
    settings->setValue("send/framing", FramingName(options.framing));
    settings->setValue("send/ipVersion", NameOf(kIPVersions, options.ipVersion));
    settings->setValue("send/format", QString::fromLatin1(SyslogFormatName(options.message.format)));
    settings->setValue("tls/caFile", QString::fromStdString(options.caFile));
    settings->setValue("tls/certFile", QString::fromStdString(options.certFile));
    settings->setValue("tls/keyFile", QString::fromStdString(options.keyFile));
    settings->setValue("tls/serverName", QString::fromStdString(options.serverName));
    settings->setValue("tls/insecure", options.insecure);
    settings->setValue("message/appName", QString::fromStdString(options.message.appName));
    settings->setValue("message/procId", QString::fromStdString(options.message.procId));
    settings->setValue("message/msgId", QString::fromStdString(options.message.msgId));
    settings->setValue("message/structuredData", QString::fromStdString(options.message.structuredData));
    // Flushes the changes to the file before the function returns.
    settings->sync();
}
