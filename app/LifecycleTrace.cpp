#include "app/LifecycleTrace.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool Enabled()
{
    const char *value = std::getenv("TIDEMARK_TRACE_LIFECYCLE");
    return value && std::strcmp(value, "1") == 0;
}

void Note(const char *event)
{
    if (!Enabled())
        return;
    std::fprintf(stderr, "tidemark: %lld %s\n", static_cast<long long>(SinceStart().elapsed()), event);
    std::fflush(stderr);
}

void WatchFirstShow(QWidget *window, const char *event)
{
    SinceStart();
    if (Enabled())
        window->installEventFilter(new FirstShowWatcher(window, event));
}

} // namespace LifecycleTrace
