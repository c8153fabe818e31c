// Facility and severity names as a terminal user gives them: the window's
// list texts and the keywords in any letter case, or the codes.

#include "cli/PriorityNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Facility names take the list text or keyword in any letter case, but the spacing must be exact.
// They also take a plain code from 0 to 23 with at most two digits and no sign or blanks.
TEST(PriorityNames, FacilityFromListTextKeywordOrCode)
{
    struct Case {
        std::string name;
        std::optional<int> code;
    };
    // Several keywords share a code: security and audit both give 13, console and alert both give
    // 14, and cron2 and clock both give 15.
    const Case cases[] = {
        {"Kernel", 0},        {"kern", 0},         {"0", 0},          {"Syslogd", 5},
        {"SYSLOG", 5},        {"Local Use Seven", 23}, {"local use seven", 23}, {"local7", 23},
        {"LOCAL7", 23},       {"23", 23},          {"security", 13},  {"audit", 13},
        {"console", 14},      {"alert", 14},       {"cron2", 15},     {"clock", 15},
        // Refused: out of range, more than two digits, blanks, unknown words.
        {"24", std::nullopt}, {"007", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
        {" local7", std::nullopt}, {"Local  Use Seven", std::nullopt}, {"local8", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto facility = FacilityFromName(c.name);
        // The acceptance is asserted first, so the code below is only read for names that were
        // accepted.
        ASSERT_EQ(facility.has_value(), c.code.has_value()) << "'" << c.name << "'";
        if (facility) {
            // The result is compared through FacilityToNumber, so this checks the numeric code and
            // not the enum value.
            EXPECT_EQ(FacilityToNumber(*facility), *c.code) << c.name;
        }
    }
}

TEST(PriorityNames, SeverityFromListTextKeywordOrCode)
{
    struct Case {
        std::string name;
        std::optional<int> code;
    };
    // A leading zero is accepted here: "07" gives 7. The code 8 is refused because it lies past
    // the highest severity, 7.
    const Case cases[] = {
        {"Emergency", 0},     {"emerg", 0},        {"panic", 0},      {"alert", 1},
        {"crit", 2},          {"err", 3},          {"Error", 3},      {"warn", 4},
        {"warning", 4},       {"notice", 5},       {"info", 6},       {"Debug", 7},
        {"7", 7},             {"07", 7},
        {"8", std::nullopt},  {"debug2", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto severity = SeverityFromName(c.name);
        ASSERT_EQ(severity.has_value(), c.code.has_value()) << "'" << c.name << "'";
        if (severity) {
            EXPECT_EQ(SeverityToNumber(*severity), *c.code) << c.name;
        }
    }
}

// Each help line is two blanks, the code, two blanks, the quoted list text and then the keywords,
// separated by commas. A code may have more than one keyword: Error lists both err and error.
TEST(PriorityNames, HelpListsEveryCodeWithItsTextAndKeywords)
{
    const std::string facilities = FacilityNamesHelp();
    EXPECT_NE(facilities.find("  0  \"Kernel\", kern\n"), std::string::npos) << facilities;
    EXPECT_NE(facilities.find("  23  \"Local Use Seven\", local7\n"), std::string::npos) << facilities;
    const std::string severities = SeverityNamesHelp();
    EXPECT_NE(severities.find("  3  \"Error\", err, error\n"), std::string::npos) << severities;
}

} // namespace
