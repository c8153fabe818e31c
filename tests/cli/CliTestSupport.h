#pragma once
// Small helpers shared by the tidemark-cli tests.

#include <ctime>
#include <string>

// The current local year, for timestamps that must not be re-stamped.
inline int CurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

inline std::string InCurrentYear(const std::string &monthDayTime)
{
    return std::to_string(CurrentYear()) + "-" + monthDayTime;
}

inline bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
