#pragma once
// Small helpers shared by the tidemark-cli tests.

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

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

// Each output line parsed as a JSON object; a line that is not one fails.
inline std::vector<QJsonObject> JsonLines(const std::string &out)
{
    std::vector<QJsonObject> objects;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        QJsonParseError error;
        const auto line = QByteArray::fromStdString(out.substr(start, end - start));
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        objects.push_back(document.object());
    }
    return objects;
}

// How often text occurs in out.
inline size_t Occurrences(const std::string &out, const std::string &text)
{
    size_t count = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
        ++count;
    return count;
}
