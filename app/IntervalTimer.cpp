#include "app/IntervalTimer.h"

#include <algorithm>

IntervalTimer::IntervalTimer(QObject *parent) : QObject(parent)
{
    // A coarse timer may round short intervals by up to 5 %; the auto-sender
    // promises 1 to 20 ms intervals as given.
    platformTimer_.setTimerType(Qt::PreciseTimer);
    connect(&platformTimer_, &QTimer::timeout, this, &IntervalTimer::OnPlatformTimeout);
}

void IntervalTimer::SetInterval(uint32_t milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    Restart();
}

void IntervalTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void IntervalTimer::SetLongestWait(int milliseconds)
{
    longestWait_ = std::max(1, milliseconds);
    Restart();
}

void IntervalTimer::Restart()
{
    platformTimer_.stop();
    if (!enabled_ || interval_ == 0)
        return;
    if (UsesChainedWaits()) {
        deadline_ = SteadyClock::now() + std::chrono::milliseconds(interval_);
        platformTimer_.setSingleShot(true);
        ArmWaitUntilDeadline();
    } else {
        // A repeating precise timer schedules each tick from the previous
        // due time, so short intervals do not drift.
        platformTimer_.setSingleShot(false);
        platformTimer_.start(static_cast<int>(interval_));
    }
}

bool IntervalTimer::UsesChainedWaits() const
{
    return interval_ > static_cast<uint32_t>(longestWait_);
}

void IntervalTimer::ArmWaitUntilDeadline()
{
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(deadline_ - SteadyClock::now()).count();
    const auto wait = std::clamp<long long>(left, 0, longestWait_);
    platformTimer_.start(static_cast<int>(wait));
}

void IntervalTimer::OnPlatformTimeout()
{
    if (!UsesChainedWaits()) {
        DeliverTick();
        return;
    }
    if (SteadyClock::now() < deadline_) {
        ArmWaitUntilDeadline();
        return;
    }
    deadline_ += std::chrono::milliseconds(interval_);
    // After a long stall (a suspended machine) start afresh rather than
    // firing a burst of overdue ticks.
    if (deadline_ <= SteadyClock::now())
        deadline_ = SteadyClock::now() + std::chrono::milliseconds(interval_);
    ArmWaitUntilDeadline();
    DeliverTick();
}

void IntervalTimer::DeliverTick()
{
    if (inTick_)
        return;
    inTick_ = true;
    struct ResetOnExit {
        bool &flag;
        ~ResetOnExit() { flag = false; }
    } reset{inTick_};
    emit Tick();
}
