#pragma once
// The window's message-loop timer as a stored component: Enabled and
// Interval (milliseconds, unsigned 32 bits) are published properties, and
// OnTimer fires on every tick. It ticks only while it is enabled, its
// interval is not 0 and something listens to OnTimer; changing either
// property restarts the wait. The waiting itself is IntervalTimer's.

#include "app/IntervalTimer.h"
#include "base/Component.h"

#include <cstdint>

class TTimer : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(uint Interval READ Interval WRITE SetInterval)
public:
    Q_INVOKABLE explicit TTimer(QObject *owner = nullptr);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    uint32_t Interval() const { return clock_.Interval(); }
    void SetInterval(uint32_t interval) { clock_.SetInterval(interval); }

    // True while a tick is still to come.
    bool Ticking() const { return clock_.IsWaiting(); }

signals:
    void OnTimer();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void UpdateClock();

    bool enabled_ = true;
    IntervalTimer clock_;
};
