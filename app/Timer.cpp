/*
 * Ticks every 1000 ms by default, but the clock runs only while enabled and while OnTimer has a
 * receiver.
 */
#include "app/Timer.h"

#include <QMetaMethod>

TTimer::TTimer(QObject *owner) : TComponent(owner)
{
    clock_.SetInterval(1000);
    connect(&clock_, &IntervalTimer::Tick, this, &TTimer::OnTimer);
    // Nothing is connected yet, so the clock stays stopped until connectNotify sees a handler.
    UpdateClock();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    UpdateClock();
}

void TTimer::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&TTimer::OnTimer))
        UpdateClock();
}

void TTimer::UpdateClock()
{
    const bool hasHandler = isSignalConnected(QMetaMethod::fromSignal(&TTimer::OnTimer));
    clock_.SetEnabled(enabled_ && hasHandler);
}
