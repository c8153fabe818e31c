/*
 * Runs a private X display for desktop tests and measures what it shows. Start launches a virtual
 * X server that reports its own display number, builds one environment pointing every child at
 * that display and at a temporary home, then starts a window manager and waits until it is
 * managing. Xprop, ClientWindows, ClientArea, MapState and GrabScreen run the X utilities or the
 * screen-grab program in that environment and parse their text output, so they only give useful
 * answers after Start has returned an empty string. Compare then scores a grabbed screen region
 * against an expected picture.
 */
#include "DesktopSession.h"

#include <QColor>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>

// Waits up to 20 s, then kills the command and gives it 5 s more to exit. The exit code becomes -1
// when the command crashed or was killed. Standard output is returned even then, holding whatever
// the command printed before it stopped.
QString RunCommand(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments,
                   int *exitCode)
{
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(program, arguments);
    if (!command.waitForFinished(20000)) {
        command.kill();
        command.waitForFinished(5000);
    }
    if (exitCode)
        *exitCode = command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    return QString::fromLocal8Bit(command.readAllStandardOutput());
}

QString DesktopSession::Start(const QString &screenSize)
{
    // home_ holds the display's authority file, the grabbed screen and the children's home, so
    // nothing can start without it.
    if (!home_.isValid())
        return QStringLiteral("no temporary folder");
    // Each tool is checked before any process starts, so a missing one gives a single clear
    // message rather than a half-started session.
    for (const char *tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString::fromLatin1(tool) + " is missing: the test command installs xvfb, openbox and x11-utils";
    const QString failure = StartServer(screenSize);
    // The window manager is started only once the server runs and environment_ is filled, because
    // it needs the DISPLAY set in StartServer.
    return failure.isEmpty() ? StartWindowManager() : failure;
}

QString DesktopSession::StartServer(const QString &screenSize)
{
    server_.process.setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1 makes the server choose a free display and write its number to standard output,
    // which is read below; -noreset keeps it from resetting when its last client disconnects.
    server_.process.start("Xvfb", {"-displayfd", "1", "-screen", "0", screenSize, "-nolisten", "tcp", "-nolisten",
                                   "unix", "-noreset"});
    if (!server_.process.waitForStarted(10000))
        return QStringLiteral("Xvfb did not start");
    QString out;
    // Waits up to 20 s for the line that carries the display number, for example "99\n", which
    // becomes ":99".
    server_.ReadUntil(QProcess::StandardOutput, "\n", out, 20000);
    const QString number = out.trimmed();
    // With no number there is no display to use, so the server's standard error is returned as the
    // reason.
    if (number.isEmpty())
        return QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(server_.process.readAllStandardError());
    display_ = ":" + number;
    environment_ = QProcessEnvironment::systemEnvironment();
    QString sanitizer = environment_.value("ASAN_OPTIONS");
    // Only an existing strict_string_checks setting is rewritten to 0. Any other ASAN_OPTIONS pass
    // through unchanged, and an unset variable is inserted as an empty string.
    sanitizer.replace(QRegularExpression("strict_string_checks=[^:]*"), "strict_string_checks=0");
    environment_.insert("ASAN_OPTIONS", sanitizer);
    environment_.insert("DISPLAY", display_);
    // Removing WAYLAND_DISPLAY leaves the children the X display as the only one they can reach.
    environment_.remove("WAYLAND_DISPLAY");
    environment_.insert("XAUTHORITY", home_.filePath("Xauthority"));
    // Neither the window manager nor the programs read or write anything of the user's.
    environment_.insert("HOME", home_.path());
    environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    environment_.insert("XDG_RUNTIME_DIR", home_.path());
    return {};
}

QString DesktopSession::StartWindowManager()
{
    windowManager_.process.setProcessEnvironment(environment_);
    windowManager_.process.start("openbox", {"--sm-disable"});
    if (!windowManager_.process.waitForStarted(10000))
        return QStringLiteral("openbox did not start");
    // Managing once it names itself on the root window.
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms for up to 20 s, which is about 200 xprop runs before it gives up.
    while (waited.elapsed() < 20000) {
        // xprop prints "window id" only once the root window carries the property, and the window
        // manager sets that property itself.
        if (RunCommand(environment_, "xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            return {};
        QThread::msleep(100);
    }
    return "openbox did not start managing " + display_;
}

QString DesktopSession::Xprop(const QString &window, const QStringList &properties) const
{
    return RunCommand(environment_, "xprop", QStringList{"-id", window} + properties);
}

QStringList DesktopSession::ClientWindows() const
{
    const QString list = RunCommand(environment_, "xprop", {"-root", "_NET_CLIENT_LIST"});
    QStringList ids;
    // The ids follow the '#' in xprop's output, for example "... # 0x400001, 0x600003" gives two
    // ids. An unset property has no '#' and gives an empty list.
    for (auto it = QRegularExpression("0x[0-9a-f]+").globalMatch(list.section('#', 1)); it.hasNext();)
        ids << it.next().captured(0);
    return ids;
}

QRect DesktopSession::ClientArea(const QString &window) const
{
    const QString info = RunCommand(environment_, "xwininfo", {"-id", window});
    // Reads "Width:   640" as 640. A field that is missing, for example after xwininfo fails,
    // yields 0.
    const auto number = [&info](const char *field) {
        return QRegularExpression(QString::fromLatin1(field) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

QString DesktopSession::MapState(const QString &window) const
{
    const QString info = RunCommand(environment_, "xwininfo", {"-id", window});
    // Gives a word such as IsViewable, or an empty string when xwininfo printed nothing.
    return QRegularExpression("Map State:\\s+(\\w+)").match(info).captured(1);
}

QImage DesktopSession::GrabScreen() const
{
    const QString file = home_.filePath("screen.png");
    QProcess grab;
    grab.setProcessEnvironment(environment_);
    // The grab program writes a PNG into the temporary folder. A timeout or a nonzero exit gives a
    // null image.
    grab.start(TIDEMARK_SCREEN_GRAB, {file});
    if (!grab.waitForFinished(20000) || grab.exitCode() != 0)
        return {};
    return QImage(file);
}

Likeness Compare(const QImage &screen, const QRect &area, const QImage &picture)
{
    Likeness likeness;
    // A picture that does not match the area's size, or an area that reaches past the screen,
    // leaves the default Likeness unchanged.
    if (area.size() != picture.size() || !QRect(QPoint(0, 0), screen.size()).contains(area))
        return likeness;
    double difference = 0;
    long dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor shown = screen.pixelColor(area.left() + x, area.top() + y);
            const QColor wanted = picture.pixelColor(x, y);
            // Adds the absolute differences of the three channels, so each pixel contributes
            // between 0 and 765.
            difference += std::abs(shown.red() - wanted.red()) + std::abs(shown.green() - wanted.green()) +
                          std::abs(shown.blue() - wanted.blue());
            // A pixel is dark when its channel sum is below 24; for example (5, 5, 5) sums to 15
            // and counts as dark.
            dark += shown.red() + shown.green() + shown.blue() < 24;
        }
    }
    const double pixels = double(picture.width()) * picture.height();
    // This is the mean per channel, from 0 to 255. For example, with a 2x1 picture whose pixels
    // differ by 10 and 0 in total, the result is 10 / 6, about 1.67.
    likeness.meanDifference = difference / (3 * pixels);
    likeness.darkShare = double(dark) / pixels;
    return likeness;
}
