// The real program on a real X server with a window manager (Xvfb and
// openbox, both started privately by the test and ended by their PIDs):
// during the five-second wait the splash window must show its whole picture,
// an empty title and no request for border buttons, and be the only window
// on screen. Offscreen runs cannot show these faults: there the window is
// exposed at once and nobody draws a frame.

#include "app/JpegImage.h"
#include "app/Resources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// A helper process of the test's own, ended by its PID with bounded waits.
class OwnProcess {
public:
    OwnProcess() = default;
    OwnProcess(const OwnProcess &) = delete;
    OwnProcess &operator=(const OwnProcess &) = delete;
    ~OwnProcess() { Stop(); }

    QProcess process;

    void Stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate(); // SIGTERM to this process's PID only
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Runs a short command with a bounded wait and returns what it printed.
QString RunCommand(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments,
            int *exitCode = nullptr)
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

class SplashOnDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        for (const char *tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
                << tool << " is missing: the test command installs xvfb, openbox and x11-utils";
        StartServer();
        StartWindowManager();
    }

    // Xvfb picks a free display itself and names it on standard output.
    void StartServer()
    {
        server_.process.setProcessChannelMode(QProcess::SeparateChannels);
        server_.process.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                       "-nolisten", "unix", "-noreset"});
        ASSERT_TRUE(server_.process.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        QByteArray out;
        while (!out.contains('\n') && waited.elapsed() < 20000 && server_.process.state() == QProcess::Running) {
            server_.process.waitForReadyRead(500);
            out += server_.process.readAllStandardOutput();
        }
        const QByteArray number = out.trimmed();
        ASSERT_FALSE(number.isEmpty()) << "Xvfb named no display: " << server_.process.readAllStandardError().toStdString();
        display_ = ":" + QString::fromLatin1(number);
        environment_ = QProcessEnvironment::systemEnvironment();
        // Qt's X11 backend has libxkbcommon-x11 copy atom names with strndup
        // from buffers that are not NUL-terminated; strndup reads at most the
        // length it is given, but AddressSanitizer's strict string checks
        // report it. Those checks are turned off for the programs run on X.
        QString sanitizer = environment_.value("ASAN_OPTIONS");
        sanitizer.replace(QRegularExpression("strict_string_checks=[^:]*"), "strict_string_checks=0");
        environment_.insert("ASAN_OPTIONS", sanitizer);
        environment_.insert("DISPLAY", display_);
        environment_.remove("WAYLAND_DISPLAY");
        environment_.insert("XAUTHORITY", home_.filePath("Xauthority"));
        // The window manager reads no configuration of the user's.
        environment_.insert("HOME", home_.path());
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment_.insert("XDG_RUNTIME_DIR", home_.path());
    }

    void StartWindowManager()
    {
        windowManager_.process.setProcessEnvironment(environment_);
        windowManager_.process.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(windowManager_.process.waitForStarted(10000));
        // Managing once it names itself on the root window.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (RunCommand(environment_, "xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
                return;
            QThread::msleep(100);
        }
        FAIL() << "openbox did not start managing " << display_.toStdString();
    }

    // Starts the program and waits for the milestone "splash shown".
    void StartProgramUntilSplashShown()
    {
        QProcessEnvironment environment = environment_;
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_LOGGING_RULES", "tidemark.lifecycle.info=true");
        program_.process.setProcessEnvironment(environment);
        program_.process.start(TIDEMARK_EXECUTABLE, {});
        ASSERT_TRUE(program_.process.waitForStarted(10000));
        ASSERT_TRUE(ReadUntil("splash shown", 60000)) << trace_.toStdString();
    }

    bool ReadUntil(const QString &milestone, int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        while (!trace_.contains(milestone) && waited.elapsed() < milliseconds &&
               program_.process.state() == QProcess::Running) {
            program_.process.waitForReadyRead(200);
            trace_ += QString::fromLocal8Bit(program_.process.readAllStandardError());
        }
        return trace_.contains(milestone);
    }

    QString Xprop(const QString &window, const QStringList &properties) const
    {
        return RunCommand(environment_, "xprop", QStringList{"-id", window} + properties);
    }

    // The windows the window manager manages, as hexadecimal ids.
    QStringList ClientWindows() const
    {
        const QString list = RunCommand(environment_, "xprop", {"-root", "_NET_CLIENT_LIST"});
        QStringList ids;
        for (auto it = QRegularExpression("0x[0-9a-f]+").globalMatch(list.section('#', 1)); it.hasNext();)
            ids << it.next().captured(0);
        return ids;
    }

    // The client area of a window on the screen.
    QRect ClientArea(const QString &window) const
    {
        const QString info = RunCommand(environment_, "xwininfo", {"-id", window});
        const auto number = [&info](const char *field) {
            return QRegularExpression(QString::fromLatin1(field) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
        };
        return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
    }

    QImage GrabScreen() const
    {
        const QString file = home_.filePath("screen.png");
        QProcess grab;
        grab.setProcessEnvironment(environment_);
        grab.start(TIDEMARK_SCREEN_GRAB, {file});
        if (!grab.waitForFinished(20000) || grab.exitCode() != 0)
            return {};
        return QImage(file);
    }

    QTemporaryDir home_;
    QString display_;
    QProcessEnvironment environment_;
    OwnProcess server_;
    OwnProcess windowManager_;
    OwnProcess program_;
    QString trace_;
};

// Mean difference per channel, and the share of pixels that are nearly black.
struct Likeness {
    double meanDifference = 255;
    double darkShare = 1;
};

Likeness Compare(const QImage &screen, const QRect &area, const QImage &picture)
{
    Likeness likeness;
    if (area.size() != picture.size() || !QRect(QPoint(0, 0), screen.size()).contains(area))
        return likeness;
    double difference = 0;
    long dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor shown = screen.pixelColor(area.left() + x, area.top() + y);
            const QColor wanted = picture.pixelColor(x, y);
            difference += std::abs(shown.red() - wanted.red()) + std::abs(shown.green() - wanted.green()) +
                          std::abs(shown.blue() - wanted.blue());
            dark += shown.red() + shown.green() + shown.blue() < 24;
        }
    }
    const double pixels = double(picture.width()) * picture.height();
    likeness.meanDifference = difference / (3 * pixels);
    likeness.darkShare = double(dark) / pixels;
    return likeness;
}

TEST_F(SplashOnDesktop, TheWholePictureWithAnEmptyTitleAndNoButtonsDuringTheWait)
{
    StartProgramUntilSplashShown();
    // Well inside the five seconds, and long after any paint would have come.
    QThread::msleep(1500);
    const QImage screen = GrabScreen();
    const QStringList clients = ClientWindows();
    ASSERT_FALSE(ReadUntil("splash hidden", 0)) << "the wait was over before the checks";
    ASSERT_FALSE(screen.isNull());

    // The splash window is the only window on screen.
    ASSERT_EQ(clients.size(), 1) << clients.join(' ').toStdString();
    const QString splash = clients.first();
    const QString properties =
        Xprop(splash, {"WM_CLASS", "WM_NAME", "_NET_WM_NAME", "_MOTIF_WM_HINTS"});

    // The picture, exactly as decoded, fills the client area: not black.
    EnsureResources();
    TJPEGImage picture;
    picture.LoadFromResource(":/pictures/splash.jpg");
    const QRect area = ClientArea(splash);
    EXPECT_EQ(area.size(), QSize(473, 337));
    const Likeness likeness = Compare(screen.convertToFormat(QImage::Format_RGB32), area,
                                      picture.Bitmap().convertToFormat(QImage::Format_RGB32));
    EXPECT_LT(likeness.meanDifference, 2.0) << "client area at " << area.x() << "," << area.y();
    EXPECT_LT(likeness.darkShare, 0.01);

    // An empty title, not the application's name.
    EXPECT_TRUE(properties.contains("WM_CLASS(STRING) = \"tidemark\"")) << properties.toStdString();
    EXPECT_TRUE(QRegularExpression("^WM_NAME\\(STRING\\) = $", QRegularExpression::MultilineOption)
                    .match(properties).hasMatch()) << properties.toStdString();
    EXPECT_TRUE(QRegularExpression("^_NET_WM_NAME\\(UTF8_STRING\\) = $", QRegularExpression::MultilineOption)
                    .match(properties).hasMatch()) << properties.toStdString();

    // Motif hints: flags, functions, decorations. The window may be moved and
    // framed with a title bar, but asks for no menu, close, minimise or
    // maximise.
    const auto hints = QRegularExpression("_MOTIF_WM_HINTS\\(_MOTIF_WM_HINTS\\) = ([^\\n]+)").match(properties);
    ASSERT_TRUE(hints.hasMatch()) << properties.toStdString();
    const QStringList values = hints.captured(1).split(", ");
    ASSERT_GE(values.size(), 3);
    bool ok = false;
    const uint flags = values[0].toUInt(&ok, 16);
    const uint functions = values[1].toUInt(&ok, 16);
    const uint decorations = values[2].toUInt(&ok, 16);
    constexpr uint kFunctionsGiven = 1, kDecorationsGiven = 2;
    constexpr uint kAllFunctions = 1, kMinimise = 8, kMaximise = 16, kClose = 32;
    constexpr uint kAllDecorations = 1, kTitle = 8, kMenu = 16, kMinimiseBox = 32, kMaximiseBox = 64;
    EXPECT_EQ(flags & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
    EXPECT_EQ(functions & (kAllFunctions | kMinimise | kMaximise | kClose), 0u) << hints.captured(1).toStdString();
    EXPECT_EQ(decorations & (kAllDecorations | kMenu | kMinimiseBox | kMaximiseBox), 0u);
    EXPECT_EQ(decorations & kTitle, kTitle);

    // Then the wait ends and the main window follows.
    EXPECT_TRUE(ReadUntil("main shown", 30000)) << trace_.toStdString();
}

} // namespace
