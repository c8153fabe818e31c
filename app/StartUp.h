#pragma once
// The program's start-up sequence: the application titled "Orlin Tidemark",
// the main window created first (its components and the syslog client's
// socket with it), the splash window shown and painted, five seconds of
// sleep with no event processing, the splash hidden and destroyed, then the
// event loop with the main window shown centred.

#include <QMainWindow>

#include <functional>
#include <memory>

class QApplication;

namespace StartUp {

// Builds the main window; raises the system's exceptions when it cannot.
using MainWindowFactory = std::function<std::unique_ptr<QMainWindow>()>;

// The program's own main window, TFormSender.
MainWindowFactory DefaultMainWindowFactory();

inline constexpr unsigned long kSplashMilliseconds = 5000;
// The longest the start-up waits for the window system to show the splash
// window and its picture before the five seconds begin.
inline constexpr int kSplashPaintBoundMilliseconds = 1000;

// Runs the whole sequence and the event loop; returns the exit code. A
// failure while the main window is created shows its message in a message
// box and returns 1.
int Run(QApplication &app, const MainWindowFactory &createMainWindow = DefaultMainWindowFactory());

// Shows the splash window, waits (processing events, at most
// kSplashPaintBoundMilliseconds) until it is exposed and its picture painted,
// keeps it on screen for `milliseconds` while the thread sleeps without
// processing events, then hides and destroys it.
void ShowSplash(unsigned long milliseconds = kSplashMilliseconds);

} // namespace StartUp
