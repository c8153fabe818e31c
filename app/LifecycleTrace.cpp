/*
 * Logs start-up milestones with the milliseconds since a shared steady timer was first used. A
 * one-shot event filter notes a window's first Show event and then removes and deletes itself.
 */
#include "app/LifecycleTrace.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

Q_LOGGING_CATEGORY(LifecycleLog, "tidemark.lifecycle", QtWarningMsg)

namespace {
QElapsedTimer &SinceStart()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

class FirstShowWatcher : public QObject {
public:
    FirstShowWatcher(QWidget *window, const char *event) : QObject(window), event_(event) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            LifecycleTrace::Note(event_);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    const char *event_;
};
} // namespace

namespace LifecycleTrace {

void Note(const char *event)
{
    qCInfo(LifecycleLog, "%lld %s", static_cast<long long>(SinceStart().elapsed()), event);
}

void WatchFirstShow(QWidget *window, const char *event)
{
    // Starts the clock now, so times count from this watch even if nothing was noted before it.
    SinceStart();
    // When the info level is off, no filter is installed, so a disabled category adds no per-event
    // work.
    if (LifecycleLog().isInfoEnabled())
        window->installEventFilter(new FirstShowWatcher(window, event));
}

} // namespace LifecycleTrace
