#pragma once
// A private X server with a window manager for the tests that need a real
// desktop: Xvfb (which picks a free display itself) and openbox, both
// started by the session with a home folder of its own and ended by their
// PIDs with bounded waits. Offscreen runs cannot show what these tests look
// at: there every window is exposed at once and nobody draws a frame.

#include "tests/support/OwnProcess.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs a short command with a bounded wait and returns what it printed.
QString RunCommand(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments,
                   int *exitCode = nullptr);

class DesktopSession {
public:
    // Empty when the session is up; otherwise what went wrong.
    QString Start(const QString &screenSize = QStringLiteral("1024x768x24"));

    // For programs run on the session's display: DISPLAY, a private HOME
    // and XDG folders (so no settings of the user's are read or written),
    // and the sanitizer's strict string checks off (Qt's X11 backend has
    // libxkbcommon-x11 copy atom names with strndup from buffers that are
    // not NUL-terminated; strndup reads at most the length it is given).
    const QProcessEnvironment &Environment() const { return environment_; }
    QString HomePath() const { return home_.path(); }

    QString Xprop(const QString &window, const QStringList &properties) const;
    // The windows the window manager manages, as hexadecimal ids.
    QStringList ClientWindows() const;
    // The client area of a window on the screen.
    QRect ClientArea(const QString &window) const;
    // "IsViewable", "IsUnMapped" or "IsUnviewable".
    QString MapState(const QString &window) const;
    QImage GrabScreen() const;

private:
    QString StartServer(const QString &screenSize);
    QString StartWindowManager();

    QTemporaryDir home_;
    QString display_;
    QProcessEnvironment environment_;
    OwnProcess server_;
    OwnProcess windowManager_;
};

// Mean difference per channel between an area of the screen and a picture,
// and the share of the area's pixels that are nearly black.
struct Likeness {
    double meanDifference = 255;
    double darkShare = 1;
};

Likeness Compare(const QImage &screen, const QRect &area, const QImage &picture);
