#pragma once
// The auto-sender's clock: a message-loop timer whose interval is an unsigned
// 32-bit count of milliseconds.
//
// - It ticks only while enabled and its interval is not 0; an enabled timer
//   with interval 0 stays silent.
// - The first tick comes one interval after it is enabled.
// - Intervals longer than one QTimer wait (2^31 - 1 ms) are covered by a
//   chain of shorter waits against a steady-clock deadline, so a tick never
//   comes early.
// - Ticks arrive through the event loop like any other event; a tick that
//   falls due while the previous tick's handler is still running (inside a
//   nested event loop) is dropped, so handlers never overlap.
// - Changing the interval or the enabled flag restarts the wait; writing the
//   value it already has does nothing.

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

    void Restart();
    bool UsesChainedWaits() const;
    void ArmWaitUntilDeadline();
    void OnPlatformTimeout();
    void DeliverTick();

    QTimer platformTimer_;
    uint32_t interval_ = 1000;
    bool enabled_ = false;
    int longestWait_ = kLongestQtWait;
    SteadyClock::time_point deadline_{};
    bool inTick_ = false;
};
