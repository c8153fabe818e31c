#pragma once
// Shared seams for the syslog message tests: a fixed local host name and
// date-time helpers for fixing the clock.

#include "base/Clock.h"
#include "base/DateTime.h"
#include "net/IdGlobal.h"
#include "net/IdStack.h"
#include "tests/support/ScopedHostName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0)
{
    return EncodeDateTime({{year, month, day}, {hour, minute, second, millisecond}});
}

inline TIdBytes BytesOf(const std::string &text)
{
    return TIdBytes(text.begin(), text.end());
}

// Every message created in a test carries the host name "H" unless the test
// sets another.
class SyslogTest : public ::testing::Test {
protected:
    void UseHostName(std::string name) { hostName_.Use(std::move(name)); }

private:
    ScopedHostName hostName_{"H"};
};
