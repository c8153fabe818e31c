#pragma once
// The one place where the system reads the current local date and time.
// Tests fix the clock to a chosen moment and release it again.

#include "base/DateTime.h"

#include <optional>

namespace Clock {

TDateTime Now();

// While set, Now() returns this moment instead of the system's time.
void SetFixedNow(std::optional<TDateTime> moment);

// Fixes the clock for the lifetime of the object and restores the previous state.
class ScopedFixedNow {
public:
    explicit ScopedFixedNow(TDateTime moment);
    ~ScopedFixedNow();
    ScopedFixedNow(const ScopedFixedNow &) = delete;
    ScopedFixedNow &operator=(const ScopedFixedNow &) = delete;

private:
    std::optional<TDateTime> previous_;
};

} // namespace Clock
