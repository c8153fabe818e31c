// Local times in the ISO 8601 shape: what is read, what is refused, and that
// writing drops the milliseconds as the syslog header does.

#include "cli/IsoTimestamp.h"

#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The date and time may be separated by "T", "t" or a space. One to three fraction digits are read
// as milliseconds, so ".7" is 700 and ".73" is 730. Days are checked against the calendar:
// 2024-02-29 is accepted and 2025-02-29 is refused.
TEST(IsoTimestamp, ReadsDateTimeWithOptionalMilliseconds)
{
    struct Case {
        std::string text;
        std::optional<DateTimeParts> parts;
    };
    const Case cases[] = {
        {"2026-12-06T10:58:48", DateTimeParts{{2026, 12, 6}, {10, 58, 48, 0}}},
        {"2026-12-06t10:58:48", DateTimeParts{{2026, 12, 6}, {10, 58, 48, 0}}},
        {"2026-12-06 10:58:48", DateTimeParts{{2026, 12, 6}, {10, 58, 48, 0}}},
        {"2026-12-06T10:58:48.7", DateTimeParts{{2026, 12, 6}, {10, 58, 48, 700}}},
        {"2026-12-06T10:58:48.73", DateTimeParts{{2026, 12, 6}, {10, 58, 48, 730}}},
        {"2026-12-06T10:58:48.730", DateTimeParts{{2026, 12, 6}, {10, 58, 48, 730}}},
        {"2024-02-29T00:00:00", DateTimeParts{{2024, 2, 29}, {0, 0, 0, 0}}},
        {"1899-12-30T23:59:59.999", DateTimeParts{{1899, 12, 30}, {23, 59, 59, 999}}},
        // Refused: other shapes, extra text, dates and times that do not exist.
        {"", std::nullopt},
        {"2026-12-06", std::nullopt},
        {"2026-12-06T10:58", std::nullopt},
        {"2026/12/06T10:58:48", std::nullopt},
        {"2026-12-06T10-58-48", std::nullopt},
        {"2026-12-06T10:58:48Z", std::nullopt},
        {"2026-12-06T10:58:48.", std::nullopt},
        {"2026-12-06T10:58:48.7301", std::nullopt},
        {"2026-12-06T10:58:48.7a", std::nullopt},
        {"+026-12-06T10:58:48", std::nullopt},
        {"2026-13-06T10:58:48", std::nullopt},
        {"2025-02-29T10:58:48", std::nullopt},
        {"2026-12-06T24:00:00", std::nullopt},
        {"2026-12-06T10:60:00", std::nullopt},
    };
    // Whether a value is returned must match the table; when one is, each part is compared on its
    // own so that a failure names the field.
    for (const Case &c : cases) {
        const std::optional<TDateTime> moment = ParseIsoLocalTime(c.text);
        ASSERT_EQ(moment.has_value(), c.parts.has_value()) << c.text;
        if (moment) {
            // The moment is broken back into parts to compare it with the parts the table expects.
            const DateTimeParts parts = DecodeDateTime(*moment);
            EXPECT_EQ(parts.date.year, c.parts->date.year) << c.text;
            EXPECT_EQ(parts.date.month, c.parts->date.month) << c.text;
            EXPECT_EQ(parts.date.day, c.parts->date.day) << c.text;
            EXPECT_EQ(parts.time.hour, c.parts->time.hour) << c.text;
            EXPECT_EQ(parts.time.minute, c.parts->time.minute) << c.text;
            EXPECT_EQ(parts.time.second, c.parts->time.second) << c.text;
            EXPECT_EQ(parts.time.millisecond, c.parts->time.millisecond) << c.text;
        }
    }
}

// Writing drops the fraction rather than rounding it, so ".999" still gives second 48.
TEST(IsoTimestamp, WritesWholeSeconds)
{
    EXPECT_EQ(FormatIsoLocalTime(*ParseIsoLocalTime("2026-12-06T10:58:48.999")), "2026-12-06T10:58:48");
    EXPECT_EQ(FormatIsoLocalTime(*ParseIsoLocalTime("2000-01-01T00:00:00")), "2000-01-01T00:00:00");
}

} // namespace
