/*
 * Turns a facility or severity name into its code. It tries, in order, a decimal code of one or
 * two digits no higher than the last display name's index, a case-insensitive match against the
 * display names, and then the lower-case keywords of syslog tools. A code that is found goes
 * through FacilityFromNumber or SeverityFromNumber. The same tables produce the help lists, so
 * every name that is accepted is also listed.
 */
#include "cli/PriorityNames.h"

#include "syslog/SyslogNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

// One keyword and its code. Several keywords may share a code, as "security" and "audit" do for
// 13.
struct Keyword {
    const char *word;
    int code;
};

// The keywords of syslog(3) and logger(1). Codes 13 to 15 have no name on
// Linux; these follow the BSD names (security for 13, console for 14) and
// the common "audit", "alert" and "cron2"/"clock" aliases.
constexpr Keyword kFacilityKeywords[] = {
    {"kern", 0},     {"user", 1},      {"mail", 2},      {"daemon", 3},   {"auth", 4},
    {"syslog", 5},   {"lpr", 6},       {"news", 7},      {"uucp", 8},     {"cron", 9},
    {"authpriv", 10}, {"ftp", 11},     {"ntp", 12},      {"security", 13}, {"audit", 13},
    {"console", 14}, {"alert", 14},    {"cron2", 15},    {"clock", 15},   {"local0", 16},
    {"local1", 17},  {"local2", 18},   {"local3", 19},   {"local4", 20},  {"local5", 21},
    {"local6", 22},  {"local7", 23},
};

// Kept apart from the facility keywords, so "alert" is severity 1 here but facility 14 in the
// other table.
constexpr Keyword kSeverityKeywords[] = {
    {"emerg", 0},   {"panic", 0}, {"alert", 1},  {"crit", 2},  {"err", 3},  {"error", 3},
    {"warning", 4}, {"warn", 4},  {"notice", 5}, {"info", 6},  {"debug", 7},
};

// Each char goes through unsigned char before tolower, since a negative char value passed to
// tolower is undefined.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Accepts one or two decimal digits only. With highest 7, "07" gives 7, "8" is refused, and "123"
// or "+1" are refused before any value is computed.
std::optional<int> DecimalCode(std::string_view text, int highest)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > highest)
        return std::nullopt;
    return value;
}

// Digits are tried first, then the display names with both sides lower-cased, then the keywords,
// which are stored in lower case and so are compared against the lower-cased input. The first
// match wins.
template <size_t Names, size_t Keywords>
std::optional<int> CodeOf(std::string_view name, const std::array<std::string_view, Names> &displayNames,
                          const Keyword (&keywords)[Keywords])
{
    const int highest = static_cast<int>(Names) - 1;
    if (auto code = DecimalCode(name, highest))
        return code;
    const std::string lower = Lower(name);
    for (size_t i = 0; i < Names; ++i) {
        if (Lower(displayNames[i]) == lower)
            return static_cast<int>(i);
    }
    for (const Keyword &keyword : keywords) {
        if (lower == keyword.word)
            return keyword.code;
    }
    return std::nullopt;
}

// One line per code, with that code's keywords appended, for example:   7  "Debug", debug
template <size_t Names, size_t Keywords>
std::string NamesHelp(const std::array<std::string_view, Names> &displayNames, const Keyword (&keywords)[Keywords])
{
    std::string help;
    for (size_t code = 0; code < Names; ++code) {
        std::string line = "  " + std::to_string(code) + "  \"" + std::string(displayNames[code]) + "\"";
        for (const Keyword &keyword : keywords) {
            if (keyword.code == static_cast<int>(code))
                line += std::string(", ") + keyword.word;
        }
        help += line + "\n";
    }
    return help;
}

} // namespace

// The cast to uint16_t cannot wrap, because CodeOf returns only a value from 0 to highest or a
// code from the keyword table.
std::optional<TIdSyslogFacility> FacilityFromName(std::string_view name)
{
    const auto code = CodeOf(name, kFacilityDisplayNames, kFacilityKeywords);
    if (!code)
        return std::nullopt;
    return FacilityFromNumber(static_cast<uint16_t>(*code));
}

std::optional<TIdSyslogSeverity> SeverityFromName(std::string_view name)
{
    const auto code = CodeOf(name, kSeverityDisplayNames, kSeverityKeywords);
    if (!code)
        return std::nullopt;
    return SeverityFromNumber(static_cast<uint16_t>(*code));
}

std::string FacilityNamesHelp()
{
    return NamesHelp(kFacilityDisplayNames, kFacilityKeywords);
}

std::string SeverityNamesHelp()
{
    return NamesHelp(kSeverityDisplayNames, kSeverityKeywords);
}
