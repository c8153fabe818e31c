#pragma once
// The auto-sender's clock: a message-loop timer whose interval is an unsigned
// 32-bit count of milliseconds.
//
// - It ticks only while enabled and its interval is not 0; an enabled timer
//   with interval 0 stays silent.
// - Ticks fall due on a fixed schedule: start + 1, 2, 3... intervals. The
//   first tick comes one interval after the timer is enabled, and no tick
//   ever comes before its due time.
// - Waits longer than one QTimer wait (2^31 - 1 ms) are chained, so every
//   unsigned 32-bit interval means that many milliseconds.
// - Ticks arrive through the event loop like any other event. When other
//   events (painting a long list, say) held the loop past a due time, the
//   missed ticks are delivered one after another on the next wake, as long
//   as that takes less than one interval; so a 1 ms interval still gives a
//   thousand ticks a second. When the tick handler itself is slower than the
//   interval, the missed ticks are dropped instead and the rate falls.
// - Handlers never overlap: no tick is delivered while one is running, even
//   if the handler spins a nested event loop.
// - Changing the interval or the enabled flag restarts the schedule; writing
//   the value it already has does nothing.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>

class IntervalTimer : public QObject {
    Q_OBJECT
public:
    // The longest single wait a QTimer accepts.
    static constexpr int kLongestQtWait = 0x7FFFFFFF;

    explicit IntervalTimer(QObject *parent = nullptr);

    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t milliseconds);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // True while a wait is armed, i.e. a tick is still to come.
    bool IsWaiting() const { return platformTimer_.isActive(); }

    // Milliseconds until the armed wait ends (-1 when none is armed). With
    // chained waits this is the current link of the chain, not the tick.
    int RemainingWait() const { return platformTimer_.remainingTime(); }

    // Caps each single wait; lets tests exercise the chained long-interval
    // path with short intervals. Values below 1 are taken as 1.
    void SetLongestWait(int milliseconds);

signals:
    void Tick();

private:
    using SteadyClock = std::chrono::steady_clock;

    bool Runs() const { return enabled_ && interval_ != 0; }
    std::chrono::milliseconds Period() const { return std::chrono::milliseconds(interval_); }
    void Restart();
    void ArmWaitUntilDue();
    void OnPlatformTimeout();
    void DeliverDueTicks();

    QTimer platformTimer_;
    uint32_t interval_ = 1000;
    bool enabled_ = false;
    int longestWait_ = kLongestQtWait;
    SteadyClock::time_point nextDue_{};
    bool inTick_ = false;
};
