#pragma once
// One BSD syslog (RFC 3164) message: the facility and severity model with its
// priority value, the message object with its MSG part, the encoding into the
// text of one datagram and the decoding of a received datagram.

#include "base/Component.h"
#include "base/DateTime.h"
#include "net/IdException.h"
#include "net/IdGlobal.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <string_view>

// ---- facility and severity ---------------------------------------------------

// The enumerations live in a meta-object namespace so that their enumerator
// names are part of the type information; the using-declarations below make
// the types and their enumerators usable unqualified.
namespace IdSyslogTypes {
Q_NAMESPACE

// Which part of a system produced a message; codes 0 to 23 in this order.
enum TIdSyslogFacility : uint8_t {
    sfKernel,
    sfUserLevel,
    sfMailSystem,
    sfSystemDaemon,
    sfSecurityOne,
    sfSysLogInternal,
    sfLPR,
    sfNNTP,
    sfUUCP,
    sfClockDaemonOne,
    sfSecurityTwo,
    sfFTPDaemon,
    sfNTP,
    sfLogAudit,
    sfLogAlert,
    sfClockDaemonTwo,
    sfLocalUseZero,
    sfLocalUseOne,
    sfLocalUseTwo,
    sfLocalUseThree,
    sfLocalUseFour,
    sfLocalUseFive,
    sfLocalUseSix,
    sfLocalUseSeven,
};
Q_ENUM_NS(TIdSyslogFacility)

// How urgent a message is; codes 0 to 7 in this order.
enum TIdSyslogSeverity : uint8_t {
    slEmergency,
    slAlert,
    slCritical,
    slError,
    slWarning,
    slNotice,
    slInformational,
    slDebug,
};
Q_ENUM_NS(TIdSyslogSeverity)

} // namespace IdSyslogTypes

using IdSyslogTypes::TIdSyslogFacility;
using IdSyslogTypes::TIdSyslogSeverity;
using enum IdSyslogTypes::TIdSyslogFacility;
using enum IdSyslogTypes::TIdSyslogSeverity;

// Priority value: facility * 8 + severity, valid range 0 to 191.
using TIdSyslogPRI = uint8_t;

uint16_t FacilityToNumber(TIdSyslogFacility facility) noexcept;
// Numbers above 23 give sfLocalUseSeven.
TIdSyslogFacility FacilityFromNumber(uint16_t number) noexcept;
uint16_t SeverityToNumber(TIdSyslogSeverity severity) noexcept;
// Numbers above 7 give slDebug.
TIdSyslogSeverity SeverityFromNumber(uint16_t number) noexcept;

// ---- errors --------------------------------------------------------------------

// A refused priority value, timestamp or host name.
class EInvalidSyslogMessage : public EIdException {
public:
    using EIdException::EIdException;
};

// ---- MSG part ------------------------------------------------------------------

// The MSG part of a message: one text, read as an optional process name, an
// optional process id in square brackets, a colon and the content. Process,
// PID and Content are views of Text, computed on every read and rebuilding
// Text on every write.
class TIdSysLogMsgPart : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(bool PIDAvailable READ PIDAvailable WRITE SetPIDAvailable STORED false)
    Q_PROPERTY(std::string Process READ Process WRITE SetProcess STORED false)
    Q_PROPERTY(int32_t PID READ PID WRITE SetPID STORED false)
    Q_PROPERTY(std::string Content READ Content WRITE SetContent STORED false)
public:
    Q_INVOKABLE explicit TIdSysLogMsgPart(QObject *parent = nullptr);

    const std::string &Text() const noexcept { return text_; }
    void SetText(const std::string &text) { text_ = text; }

    bool PIDAvailable() const noexcept { return pidAvailable_; }
    void SetPIDAvailable(bool available);

    // The TAG's name; empty when Text has no TAG.
    std::string Process() const;
    void SetProcess(const std::string &name);

    // The TAG's process id, -1 when there is none. Raises EConvertError
    // "'<text>' is not a valid integer value" when the brackets hold no integer.
    int32_t PID() const;
    void SetPID(int32_t pid);

    // The text after the TAG; the whole Text when there is no TAG.
    std::string Content() const;
    void SetContent(const std::string &content);

    // The end of the TAG for a process id: "[42]:" with PIDAvailable, else ":".
    virtual std::string PidSuffix(int32_t pid) const;

    // Longest process name that keeps the TAG within 32 characters.
    int MaxProcessLength() const;

    // Copies Text from another MSG part; PIDAvailable stays.
    void Assign(const TPersistent *source) override;

private:
    // Decoding fills the text in place, reusing its storage.
    friend class TIdSysLogMessage;

    // 0-based index of the colon that ends the TAG, or npos when there is no TAG.
    size_t TagEnd() const noexcept;
    void Rebuild(const std::string &process, int32_t pid, const std::string &content);

    bool pidAvailable_ = false;
    std::string text_;
};

// ---- message -------------------------------------------------------------------

class TIdSysLogMessage : public TIdBaseComponent {
    Q_OBJECT
    Q_PROPERTY(TIdSysLogMsgPart *Msg READ Msg)
    Q_PROPERTY(IdSyslogTypes::TIdSyslogFacility Facility READ Facility WRITE SetFacility STORED false)
    Q_PROPERTY(IdSyslogTypes::TIdSyslogSeverity Severity READ Severity WRITE SetSeverity STORED false)
    Q_PROPERTY(std::string Hostname READ Hostname WRITE SetHostname STORED false)
    Q_PROPERTY(uint Pri READ PriNumber WRITE SetPriNumber)
public:
    // A message with Pri 13, the local host name and an empty MSG part. Raises
    // EInvalidSyslogMessage when the local host name contains a space.
    Q_INVOKABLE explicit TIdSysLogMessage(QObject *owner = nullptr);
    ~TIdSysLogMessage() override;

    // Priority value; writing it derives Facility and Severity. Values of 192
    // and above raise EInvalidSyslogMessage and change nothing.
    TIdSyslogPRI Pri() const noexcept { return pri_; }
    void SetPri(TIdSyslogPRI pri);

    // Writing either recomputes Pri through RecomputePri.
    TIdSyslogFacility Facility() const noexcept { return facility_; }
    void SetFacility(TIdSyslogFacility facility);
    TIdSyslogSeverity Severity() const noexcept { return severity_; }
    void SetSeverity(TIdSyslogSeverity severity);

    // A host name with a space raises EInvalidSyslogMessage and is not stored.
    const std::string &Hostname() const noexcept { return hostname_; }
    void SetHostname(const std::string &hostname);

    TDateTime Timestamp() const noexcept { return timestamp_; }
    void SetTimestamp(TDateTime timestamp) noexcept { timestamp_ = timestamp; }

    // The owned MSG part; writing copies the given part's Text into it.
    TIdSysLogMsgPart *Msg() const noexcept { return const_cast<TIdSysLogMsgPart *>(&msg_); }
    void SetMsg(const TIdSysLogMsgPart *part);

    // The text last decoded; writing it decodes it into this message.
    const std::string &RawText() const noexcept { return rawText_; }
    void SetRawText(const std::string &text);

    // Address of the peer the last datagram came from.
    const std::string &SenderAddress() const noexcept { return senderAddress_; }
    void SetSenderAddress(const std::string &address) { senderAddress_ = address; }

    // The datagram text: "<PRI>", the header, one space and Msg.Text, cut to
    // 1024 characters. Re-stamps a Timestamp of another year with the current time.
    virtual std::string EncodeText();
    // Timestamp ("Mmm dd hh:mm:ss") and host name, with the re-stamping above.
    std::string HeaderText();

    // Derives Pri from Facility and Severity.
    virtual void RecomputePri();

    // Decoding. Positions are 1-based indexes into RawText, advanced past the
    // part read. A malformed part falls back instead of raising.
    virtual void MaskNonAscii(std::string &text);
    virtual void ParsePriPart(int &position);
    virtual void ParseHeaderPart(int &position);
    virtual void ParseMsgPart(int &position);
    virtual void ParseRawText();
    // The date-time of a 16-character RFC 3164 timestamp ("Mmm dd hh:mm:ss ")
    // in the current year, or in the neighbouring one across the turn of the
    // year (December read in January, January read in December). Raises
    // EInvalidSyslogMessage, or EConvertError for a day the month lacks.
    virtual TDateTime ParseTimestamp(const std::string &text);
    // Decodes the first 1024 bytes of a received datagram.
    virtual void LoadFromDatagram(const TIdBytes &bytes, const std::string &senderAddress);
    // The same for bytes already held as text, without a copy of them first.
    void LoadFromDatagram(std::string_view bytes, const std::string &senderAddress);

    // Copies Pri, Hostname, Msg.Text and Timestamp from another message.
    void Assign(const TPersistent *source) override;

protected:
    // Held by value: a message is created for every send, and a separately
    // allocated, parented part would cost as much as the rest of the encoding.
    TIdSysLogMsgPart msg_;
    TIdSyslogFacility facility_ = sfUserLevel;
    TIdSyslogSeverity severity_ = slNotice;
    std::string hostname_;
    TDateTime timestamp_ = 0.0;
    std::string rawText_;
    std::string senderAddress_;
    TIdSyslogPRI pri_ = 13;

private:
    void AppendHeader(std::string &out);

    // Reused by decoding so that a message receiving datagram after datagram
    // does not allocate for its timestamp text.
    std::string timestampScratch_;
    std::string maskedTimestampScratch_;

    // The Pri property as the component store sees it: a plain number, so that
    // a stored value is written and read as digits.
    uint PriNumber() const noexcept { return pri_; }
    void SetPriNumber(uint pri);
};
