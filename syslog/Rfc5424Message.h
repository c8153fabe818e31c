#pragma once
// One RFC 5424 syslog message:
//
//   <PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID MSGID STRUCTURED-DATA [SP [BOM]MSG]
//
// A plain value (no component, no meta-object) so that bulk senders can keep
// one and encode it over and over. Every setter checks its field and raises
// EInvalidRfc5424Message for what RFC 5424 forbids, so a message that exists
// always encodes to a well-formed text.

#include "syslog/IdSysLogMessage.h"
#include "syslog/InvalidRfc5424Message.h"
#include "syslog/Rfc5424Timestamp.h"
#include "syslog/StructuredData.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class Rfc5424Message {
public:
    static constexpr size_t kMaxHostnameLength = 255;
    static constexpr size_t kMaxAppNameLength = 48;
    static constexpr size_t kMaxProcIdLength = 128;
    static constexpr size_t kMaxMsgIdLength = 32;
    // A whole message longer than this is refused, when encoding and when decoding.
    static constexpr size_t kMaxMessageLength = 65536;

    // PRI 13 (user-level, notice), TIMESTAMP now (Clock seam, local offset),
    // HOSTNAME the local host name the RFC 3164 header uses (nil when that
    // name is not valid here), everything else nil, MSG empty, no BOM.
    Rfc5424Message();

    // Decodes a whole received message (the text of one datagram or frame).
    // Raises EInvalidRfc5424Message "RFC 5424 message: <what> at offset N"
    // for anything malformed; never reads outside `text`.
    static Rfc5424Message Decode(std::string_view text);

    // Priority value; writing it derives Facility and Severity. 192 and above
    // raise EInvalidRfc5424Message.
    TIdSyslogPRI Pri() const noexcept { return pri_; }
    void SetPri(int pri);
    TIdSyslogFacility Facility() const noexcept { return FacilityFromNumber(pri_ >> 3); }
    void SetFacility(TIdSyslogFacility facility);
    TIdSyslogSeverity Severity() const noexcept { return SeverityFromNumber(pri_ & 7); }
    void SetSeverity(TIdSyslogSeverity severity);

    // Nothing means the NILVALUE "-".
    const std::optional<Rfc5424Timestamp> &Timestamp() const noexcept { return timestamp_; }
    // Raises EInvalidRfc5424Message for fields that make no valid time.
    void SetTimestamp(const std::optional<Rfc5424Timestamp> &timestamp);
    // TIMESTAMP := now, as the constructor sets it.
    void StampNow();

    // Header fields: printable US-ASCII (33 to 126) of at most the given
    // length. "" and "-" both mean nil and read back as "".
    const std::string &Hostname() const noexcept { return hostname_; }
    void SetHostname(std::string_view hostname);
    const std::string &AppName() const noexcept { return appName_; }
    void SetAppName(std::string_view appName);
    const std::string &ProcId() const noexcept { return procId_; }
    void SetProcId(std::string_view procId);
    const std::string &MsgId() const noexcept { return msgId_; }
    void SetMsgId(std::string_view msgId);

    const StructuredData &Sd() const noexcept { return sd_; }
    void SetSd(StructuredData sd) { sd_ = std::move(sd); }

    // MSG: bytes, written as they are. With the BOM switched on, the UTF-8
    // byte order mark goes in front and the bytes must be valid UTF-8.
    const std::string &Msg() const noexcept { return msg_; }
    void SetMsg(std::string_view msg) { msg_.assign(msg.data(), msg.size()); }
    bool Bom() const noexcept { return bom_; }
    void SetBom(bool bom) noexcept { bom_ = bom; }

    // For a message read once and then dropped (a decoded one): hand a field
    // over without a copy, leaving it nil or empty.
    std::string TakeHostname() noexcept { return std::exchange(hostname_, {}); }
    std::string TakeAppName() noexcept { return std::exchange(appName_, {}); }
    std::string TakeProcId() noexcept { return std::exchange(procId_, {}); }
    std::string TakeMsgId() noexcept { return std::exchange(msgId_, {}); }
    StructuredData TakeSd() { return std::exchange(sd_, {}); }
    std::string TakeMsg() noexcept { return std::exchange(msg_, {}); }

    // The message text into `out` (its storage reused). Raises
    // EInvalidRfc5424Message when the whole would be longer than 65536 bytes
    // or a MSG behind a BOM is not valid UTF-8; `out` is then unchanged.
    void EncodeTo(std::string &out) const;
    std::string EncodeText() const;

    bool operator==(const Rfc5424Message &) const = default;

private:
    struct NilTag {};
    explicit Rfc5424Message(NilTag) {}

    size_t EncodedLength() const noexcept;

    std::optional<Rfc5424Timestamp> timestamp_;
    std::string hostname_;
    std::string appName_;
    std::string procId_;
    std::string msgId_;
    StructuredData sd_;
    std::string msg_;
    TIdSyslogPRI pri_ = 13;
    bool bom_ = false;
};
