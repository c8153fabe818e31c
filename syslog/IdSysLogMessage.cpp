#include "syslog/IdSysLogMessage.h"

#include "base/Clock.h"
#include "base/Exceptions.h"
#include "base/IntConvert.h"
#include "net/IdStack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

// ---- fixed texts --------------------------------------------------------------

const std::string kInvalidPriSection = "Invalid syslog message: incorrect PRI section";
const std::string kInvalidPriNumber = "Invalid syslog message: incorrect PRI number \"%s\"";
const std::string kInvalidTimestamp = "Invalid syslog message: incorrect timestamp \"%s\"";
const std::string kInvalidHostName = "Invalid host name. A SYSLOG host name cannot contain any space (\"%s\")+";
const std::string kNotAnInteger = "'%s' is not a valid integer value";

constexpr size_t kMaxDatagramLength = 1024;
constexpr TIdSyslogPRI kDefaultPri = 13;
constexpr int kPriLimit = 192;
constexpr size_t kTimestampLength = 16;
constexpr int kMaxTagLength = 32;

// English month abbreviations, independent of the user's locale.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

EInvalidSyslogMessage InvalidPriNumber(const std::string &number)
{
    return EInvalidSyslogMessage(FillPlaceholder(kInvalidPriNumber, number));
}

// ---- small text helpers --------------------------------------------------------

// Removes leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view text) noexcept
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsAsciiDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool IsAsciiAlphanumeric(char c) noexcept
{
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A signed decimal integer: an optional sign and digits only (the runtime
// conversion would also take hexadecimal, which a process id never is).
std::optional<int32_t> DecimalValue(std::string_view text) noexcept
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit))
        return std::nullopt;
    return TryStrToInt(text);
}

// Appends value as exactly two decimal digits (value is 0..99).
void AppendTwoDigits(std::string &out, int value, char padding)
{
    out.push_back(value < 10 ? padding : static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

void AppendDecimal(std::string &out, unsigned value)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out.push_back(digits[--count]);
}

// ---- timestamp fields ------------------------------------------------------------

// A two-character numeric field of a timestamp, blanks around it ignored. A
// field that is not a number is refused rather than read as zero, so that a
// garbled time falls back to the time of receipt instead of becoming midnight.
std::optional<int> TimestampField(std::string_view text, size_t index, int lowest, int highest) noexcept
{
    const char first = text[index];
    const char second = text[index + 1];
    int value;
    if (IsAsciiDigit(first) && IsAsciiDigit(second))
        value = (first - '0') * 10 + (second - '0');
    else if (IsAsciiDigit(first) && static_cast<unsigned char>(second) <= ' ')
        value = first - '0';
    else if (static_cast<unsigned char>(first) <= ' ' && IsAsciiDigit(second))
        value = second - '0';
    else
        return std::nullopt; // blank, or not a number
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

char AsciiUpper(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The month names as a timestamp is matched against them, in any letter
// case; three letters packed into one number, compared in one step.
constexpr uint32_t MonthKey(char a, char b, char c) noexcept
{
    return (uint32_t{static_cast<unsigned char>(a)} << 16) | (uint32_t{static_cast<unsigned char>(b)} << 8) |
           uint32_t{static_cast<unsigned char>(c)};
}

constexpr std::array<uint32_t, 12> kMonthKeys = {
    MonthKey('J', 'A', 'N'), MonthKey('F', 'E', 'B'), MonthKey('M', 'A', 'R'), MonthKey('A', 'P', 'R'),
    MonthKey('M', 'A', 'Y'), MonthKey('J', 'U', 'N'), MonthKey('J', 'U', 'L'), MonthKey('A', 'U', 'G'),
    MonthKey('S', 'E', 'P'), MonthKey('O', 'C', 'T'), MonthKey('N', 'O', 'V'), MonthKey('D', 'E', 'C'),
};

std::optional<int> MonthFromName(std::string_view name) noexcept
{
    const uint32_t key = MonthKey(AsciiUpper(name[0]), AsciiUpper(name[1]), AsciiUpper(name[2]));
    for (size_t i = 0; i < kMonthKeys.size(); ++i) {
        if (key == kMonthKeys[i])
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// The calendar date of a moment. Decoding asks this about the current time
// for every datagram, so the date of the last day asked about is kept.
DateParts DateOf(TDateTime moment) noexcept
{
    thread_local TDateTime cachedDay = -1;
    thread_local DateParts cachedDate;
    // The date depends only on the whole days for ordinary moments.
    if (!(moment >= 0 && moment < 1e6))
        return DecodeDate(moment);
    const TDateTime day = std::trunc(moment);
    if (day != cachedDay) {
        cachedDate = DecodeDate(moment);
        cachedDay = day;
    }
    return cachedDate;
}

// A timestamp carries no year. It belongs to the current year, except across
// the turn of the year: December seen in January is last year's, January
// seen in December next year's, so a message sent just before midnight on
// 31 December is not dated almost a year ahead.
int YearForMonth(int month, TDateTime now) noexcept
{
    const DateParts today = DateOf(now);
    if (month == 12 && today.month == 1)
        return today.year - 1;
    if (month == 1 && today.month == 12)
        return today.year + 1;
    return today.year;
}

// Whether moment falls in the given calendar year. Encoding asks this for
// every message, nearly always about the same year, so the bounds of the last
// year asked about are kept.
bool IsInYear(TDateTime moment, int year) noexcept
{
    // Before 1900 the date-time count runs backwards within a day; ask directly.
    if (year < 1900 || year >= 9999)
        return YearOf(moment) == year;
    thread_local int cachedYear = 0;
    thread_local TDateTime yearStart = 0;
    thread_local TDateTime nextYearStart = 0;
    if (year != cachedYear) {
        yearStart = EncodeDate(year, 1, 1);
        nextYearStart = EncodeDate(year + 1, 1, 1);
        cachedYear = year;
    }
    return moment >= yearStart && moment < nextYearStart;
}

} // namespace

// ---- facility and severity -------------------------------------------------------

uint16_t FacilityToNumber(TIdSyslogFacility facility) noexcept
{
    return static_cast<uint16_t>(facility);
}

TIdSyslogFacility FacilityFromNumber(uint16_t number) noexcept
{
    return number <= sfLocalUseSeven ? static_cast<TIdSyslogFacility>(number) : sfLocalUseSeven;
}

uint16_t SeverityToNumber(TIdSyslogSeverity severity) noexcept
{
    return static_cast<uint16_t>(severity);
}

TIdSyslogSeverity SeverityFromNumber(uint16_t number) noexcept
{
    return number <= slDebug ? static_cast<TIdSyslogSeverity>(number) : slDebug;
}

// ---- MSG part -----------------------------------------------------------------

TIdSysLogMsgPart::TIdSysLogMsgPart(QObject *parent) : TPersistent(parent) {}

size_t TIdSysLogMsgPart::TagEnd() const noexcept
{
    // A colon in the first place ends no TAG: the whole text is content.
    const size_t colon = text_.find(':');
    return colon == std::string::npos || colon == 0 ? std::string::npos : colon;
}

std::string TIdSysLogMsgPart::Content() const
{
    const size_t end = TagEnd();
    return end == std::string::npos ? text_ : text_.substr(end + 1);
}

std::string TIdSysLogMsgPart::Process() const
{
    const size_t end = TagEnd();
    if (end == std::string::npos)
        return {};
    const std::string_view tag(text_.data(), end);
    return std::string(tag.substr(0, tag.find('[')));
}

int32_t TIdSysLogMsgPart::PID() const
{
    const size_t end = TagEnd();
    if (end == std::string::npos)
        return -1;
    const std::string_view tag(text_.data(), end);
    const size_t open = tag.find('[');
    if (open == std::string_view::npos)
        return -1;
    std::string_view inside = tag.substr(open + 1);
    inside = inside.substr(0, inside.find(']'));
    if (inside.empty())
        return -1;
    const std::string_view number = Trimmed(inside);
    if (const auto value = DecimalValue(number))
        return *value;
    throw EConvertError(FillPlaceholder(kNotAnInteger, std::string(number)));
}

std::string TIdSysLogMsgPart::PidSuffix(int32_t pid) const
{
    if (!pidAvailable_)
        return ":";
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
    // put in front of a temporary string.
    std::string suffix = "[";
    suffix += std::to_string(pid);
    suffix += "]:";
    return suffix;
}

int TIdSysLogMsgPart::MaxProcessLength() const
{
    return kMaxTagLength - static_cast<int>(PidSuffix(PID()).size());
}

void TIdSysLogMsgPart::Rebuild(const std::string &process, int32_t pid, const std::string &content)
{
    text_ = process + PidSuffix(pid) + content;
}

void TIdSysLogMsgPart::SetContent(const std::string &content)
{
    Rebuild(Process(), PID(), content);
}

void TIdSysLogMsgPart::SetPID(int32_t pid)
{
    Rebuild(Process(), pid, Content());
}

void TIdSysLogMsgPart::SetPIDAvailable(bool available)
{
    const std::string process = Process();
    pidAvailable_ = available;
    Rebuild(process, PID(), Content());
    // Switching the id off on a part that held nothing but a TAG leaves it empty.
    if (!available && text_ == ":")
        text_.clear();
}

void TIdSysLogMsgPart::SetProcess(const std::string &name)
{
    const size_t limit = static_cast<size_t>(std::max(0, MaxProcessLength()));
    const std::string_view cut = std::string_view(name).substr(0, limit);
    const auto nameEnd = std::find_if_not(cut.begin(), cut.end(), IsAsciiAlphanumeric);
    Rebuild(std::string(cut.begin(), nameEnd), PID(), Content());
}

void TIdSysLogMsgPart::Assign(const TPersistent *source)
{
    if (const auto *part = qobject_cast<const TIdSysLogMsgPart *>(source)) {
        text_ = part->text_;
        return;
    }
    TPersistent::Assign(source);
}

// ---- message: model -------------------------------------------------------------

TIdSysLogMessage::TIdSysLogMessage(QObject *owner) : TIdBaseComponent(owner)
{
    SetPri(kDefaultPri);
    SetHostname(HostNameForNewSyslogMessage());
}

TIdSysLogMessage::~TIdSysLogMessage() = default;

void TIdSysLogMessage::SetPri(TIdSyslogPRI pri)
{
    if (pri == pri_)
        return;
    if (pri >= kPriLimit)
        throw InvalidPriNumber(std::to_string(pri));
    pri_ = pri;
    facility_ = FacilityFromNumber(pri >> 3);
    severity_ = SeverityFromNumber(pri & 7);
}

void TIdSysLogMessage::SetPriNumber(uint pri)
{
    if (pri >= kPriLimit)
        throw InvalidPriNumber(std::to_string(pri));
    SetPri(static_cast<TIdSyslogPRI>(pri));
}

void TIdSysLogMessage::SetFacility(TIdSyslogFacility facility)
{
    if (facility == facility_)
        return;
    facility_ = facility;
    RecomputePri();
}

void TIdSysLogMessage::SetSeverity(TIdSyslogSeverity severity)
{
    if (severity == severity_)
        return;
    severity_ = severity;
    RecomputePri();
}

void TIdSysLogMessage::RecomputePri()
{
    SetPriNumber(8u * FacilityToNumber(facility_) + SeverityToNumber(severity_));
}

void TIdSysLogMessage::SetHostname(const std::string &hostname)
{
    if (hostname.find(' ') != std::string::npos)
        throw EInvalidSyslogMessage(FillPlaceholder(kInvalidHostName, hostname));
    hostname_ = hostname;
}

void TIdSysLogMessage::SetMsg(const TIdSysLogMsgPart *part)
{
    msg_.Assign(part);
}

void TIdSysLogMessage::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TIdSysLogMessage *>(source);
    if (!other) {
        TIdBaseComponent::Assign(source);
        return;
    }
    SetPri(other->Pri());
    SetHostname(other->Hostname());
    msg_.Assign(other->Msg());
    timestamp_ = other->Timestamp();
}

// ---- message: encoding ------------------------------------------------------------

void TIdSysLogMessage::AppendHeader(std::string &out)
{
    const TDateTime now = Clock::Now();
    DateParts date = DateOf(timestamp_);
    if (!IsInYear(now, date.year)) {
        timestamp_ = now;
        date = DateOf(now);
    }
    const TimeParts time = DecodeTime(timestamp_);
    out.append(kMonthNames[static_cast<size_t>(std::clamp(date.month, 1, 12) - 1)]);
    out.push_back(' ');
    AppendTwoDigits(out, date.day, ' ');
    out.push_back(' ');
    AppendTwoDigits(out, time.hour, '0');
    out.push_back(':');
    AppendTwoDigits(out, time.minute, '0');
    out.push_back(':');
    AppendTwoDigits(out, time.second, '0');
    out.push_back(' ');
    out.append(hostname_);
}

std::string TIdSysLogMessage::HeaderText()
{
    std::string header;
    header.reserve(kTimestampLength + hostname_.size());
    AppendHeader(header);
    return header;
}

std::string TIdSysLogMessage::EncodeText()
{
    const std::string &msg = msg_.Text();
    // "<191>" + "Mmm dd hh:mm:ss " + host + " " + MSG at the longest.
    const size_t fullLength = 5 + kTimestampLength + hostname_.size() + 1 + msg.size();

    std::string text;
    text.reserve(std::min(kMaxDatagramLength, fullLength));
    text.push_back('<');
    AppendDecimal(text, pri_);
    text.push_back('>');
    AppendHeader(text);
    text.push_back(' ');
    if (text.size() >= kMaxDatagramLength) {
        text.resize(kMaxDatagramLength);
        return text;
    }
    text.append(msg, 0, kMaxDatagramLength - text.size());
    return text;
}

// ---- message: decoding ------------------------------------------------------------

void TIdSysLogMessage::SetRawText(const std::string &text)
{
    rawText_ = text;
    ParseRawText();
}

void TIdSysLogMessage::LoadFromDatagram(const TIdBytes &bytes, const std::string &senderAddress)
{
    LoadFromDatagram(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), senderAddress);
}

void TIdSysLogMessage::LoadFromDatagram(std::string_view bytes, const std::string &senderAddress)
{
    senderAddress_ = senderAddress;
    // Written in place (the RawText write without its copy), then decoded.
    rawText_.assign(bytes.substr(0, kMaxDatagramLength));
    ParseRawText();
}

void TIdSysLogMessage::ParseRawText()
{
    int position = 1;
    ParsePriPart(position);
    ParseHeaderPart(position);
    ParseMsgPart(position);
}

void TIdSysLogMessage::MaskNonAscii(std::string &text)
{
    for (char &c : text)
        if (static_cast<unsigned char>(c) > 127)
            c = '?';
}

void TIdSysLogMessage::ParsePriPart(int &position)
{
    const int origin = position;
    // The character at a 1-based position, or -1 outside the text.
    const auto charAt = [this](int at) -> int {
        if (at < 1 || static_cast<size_t>(at) > rawText_.size())
            return -1;
        return static_cast<unsigned char>(rawText_[static_cast<size_t>(at) - 1]);
    };
    try {
        if (charAt(position) != '<')
            throw EInvalidSyslogMessage(kInvalidPriSection);
        std::string digits;
        // At most four digits fit between the brackets.
        while (position < origin + 5) {
            ++position;
            const int c = charAt(position);
            if (c == '>')
                break;
            if (c < '0' || c > '9')
                throw InvalidPriNumber(digits);
            digits.push_back(static_cast<char>(c));
        }
        if (charAt(position) != '>')
            throw EInvalidSyslogMessage(kInvalidPriSection);
        ++position;

        // At most four decimal digits, each checked above: no overflow to
        // guard against.
        int value = digits.empty() ? -1 : 0;
        for (const char c : digits)
            value = value * 10 + (c - '0');
        if (value < 0 || value >= kPriLimit)
            throw InvalidPriNumber(digits);
        SetPri(static_cast<TIdSyslogPRI>(value));
    } catch (const Exception &) {
        // Read the text as one without a PRI part.
        SetPri(kDefaultPri);
        position = origin;
    }
}

void TIdSysLogMessage::ParseHeaderPart(int &position)
{
    const int origin = position;
    try {
        const size_t start = std::min(static_cast<size_t>(std::max(position, 1)) - 1, rawText_.size());
        timestampScratch_.assign(rawText_, start, kTimestampLength);
        timestamp_ = ParseTimestamp(timestampScratch_);

        const size_t hostStart = std::min(start + kTimestampLength, rawText_.size());
        size_t hostEnd = rawText_.find(' ', hostStart);
        if (hostEnd == std::string::npos)
            hostEnd = rawText_.size();
        // 0-based index just past the space, or the end of the text.
        const size_t next = std::min(hostEnd + 1, rawText_.size());
        // Stored directly: the text up to a space holds none.
        hostname_.assign(rawText_, hostStart, hostEnd - hostStart);
        MaskNonAscii(hostname_);
        position = static_cast<int>(std::min<size_t>(next + 1, static_cast<size_t>(INT32_MAX)));
    } catch (const Exception &) {
        timestamp_ = Clock::Now();
        hostname_ = senderAddress_;
        position = origin;
    }
}

void TIdSysLogMessage::ParseMsgPart(int &position)
{
    const size_t start = static_cast<size_t>(std::max(position, 1)) - 1;
    if (start < rawText_.size())
        msg_.text_.assign(rawText_, start);
    else
        msg_.text_.clear();
    position = static_cast<int>(std::min<size_t>(rawText_.size() + 1, static_cast<size_t>(INT32_MAX)));
}

TDateTime TIdSysLogMessage::ParseTimestamp(const std::string &text)
{
    std::string &masked = maskedTimestampScratch_;
    masked = text;
    MaskNonAscii(masked);
    const auto refuse = [&masked]() { return EInvalidSyslogMessage(FillPlaceholder(kInvalidTimestamp, masked)); };

    if (masked.size() != kTimestampLength)
        throw refuse();
    const std::string_view stamp(masked);
    const auto month = MonthFromName(stamp.substr(0, 3));
    const auto day = TimestampField(stamp, 4, 1, 31);
    const auto hour = TimestampField(stamp, 7, 0, 23);
    const auto minute = TimestampField(stamp, 10, 0, 59);
    const auto second = TimestampField(stamp, 13, 0, 59);
    if (!month || !day || !hour || !minute || !second || stamp[15] != ' ')
        throw refuse();

    const int year = YearForMonth(*month, Clock::Now());
    return EncodeDateTime({{year, *month, *day}, {*hour, *minute, *second, 0}});
}
