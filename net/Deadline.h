#pragma once
// A point in time by which a blocking step must be done, with the budget it
// was given so that a timeout can say how long it waited.

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    // budgetMs from now; a budget of 0 or less is already over (no waiting).
    static Deadline After(int32_t budgetMs)
    {
        return Deadline(Clock::now() + std::chrono::milliseconds(std::max<int32_t>(budgetMs, 0)), budgetMs);
    }

    bool Expired() const { return Clock::now() >= end_; }

    // What is left, rounded up to whole milliseconds, as poll takes it.
    int RemainingMs() const
    {
        const auto left = end_ - Clock::now();
        if (left <= Clock::duration::zero())
            return 0;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return static_cast<int>(std::min<int64_t>(ms, INT_MAX));
    }

    int32_t BudgetMs() const { return budgetMs_; }

private:
    Deadline(Clock::time_point end, int32_t budgetMs) : end_(end), budgetMs_(budgetMs) {}

    Clock::time_point end_;
    int32_t budgetMs_;
};
