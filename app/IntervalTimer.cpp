#include "app/IntervalTimer.h"

#include <QPointer>

#include <algorithm>

IntervalTimer::IntervalTimer(QObject *parent) : QObject(parent)
{
    // A coarse timer may move a wake by up to 5 % of the wait; the
    // auto-sender promises 1 to 20 ms intervals as given.
    platformTimer_.setTimerType(Qt::PreciseTimer);
    platformTimer_.setSingleShot(true);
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
    if (Runs())
        ArmWaitUntilDue();
}

void IntervalTimer::Restart()
{
    platformTimer_.stop();
    if (!Runs())
        return;
    nextDue_ = SteadyClock::now() + Period();
    ArmWaitUntilDue();
}

void IntervalTimer::ArmWaitUntilDue()
{
    using namespace std::chrono;
    // Rounded up: a wake a little late is caught up, a wake early is not.
    const auto left = ceil<milliseconds>(nextDue_ - SteadyClock::now()).count();
    platformTimer_.start(static_cast<int>(std::clamp<long long>(left, 0, longestWait_)));
}

void IntervalTimer::OnPlatformTimeout()
{
    if (inTick_ || !Runs())
        return;
    if (SteadyClock::now() >= nextDue_)
        DeliverDueTicks();
    if (Runs() && !platformTimer_.isActive())
        ArmWaitUntilDue();
}

void IntervalTimer::DeliverDueTicks()
{
    const QPointer<IntervalTimer> alive(this);
    const auto wakeStart = SteadyClock::now();
    auto now = wakeStart;
    while (now >= nextDue_) {
        nextDue_ += Period();
        inTick_ = true;
        emit Tick();
        if (!alive)
            return;
        inTick_ = false;
        // The handler stopped or restarted the timer: its new schedule holds.
        if (!Runs() || platformTimer_.isActive())
            return;
        now = SteadyClock::now();
        if (now - wakeStart >= Period())
            break;
    }
    // Still behind after one interval's worth of catching up: the ticks
    // themselves are too slow for the interval, so the rate falls instead of
    // piling up a backlog.
    if (nextDue_ <= now)
        nextDue_ = now + Period();
}
