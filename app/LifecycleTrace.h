#pragma once
// Start-up milestones, as messages of the logging category
// "tidemark.lifecycle" with the milliseconds since start: started, main
// created, splash shown, splash hidden, main shown. The category is off
// unless enabled, e.g. QT_LOGGING_RULES="tidemark.lifecycle.info=true"; with
// Qt's default message pattern the lines read
//   tidemark.lifecycle: <milliseconds since start> splash shown
// They let a test watch the splash wait without a display.

#include <QLoggingCategory>

class QWidget;

Q_DECLARE_LOGGING_CATEGORY(LifecycleLog)

namespace LifecycleTrace {

void Note(const char *event);

// Notes `event` the first time the window is exposed on screen.
void WatchFirstShow(QWidget *window, const char *event);

} // namespace LifecycleTrace
