#pragma once
// Start-up milestones as timestamped lines on stderr, written only when the
// environment variable TIDEMARK_TRACE_LIFECYCLE is set to 1. They let a test
// watch the splash wait without a display:
//   tidemark: <milliseconds since start> started
//   tidemark: <milliseconds since start> main created
//   tidemark: <milliseconds since start> splash shown
//   tidemark: <milliseconds since start> splash hidden
//   tidemark: <milliseconds since start> main shown

class QWidget;

namespace LifecycleTrace {

bool Enabled();
void Note(const char *event);

// Notes "main shown" the first time the window is exposed on screen.
void WatchFirstShow(QWidget *window, const char *event);

} // namespace LifecycleTrace
