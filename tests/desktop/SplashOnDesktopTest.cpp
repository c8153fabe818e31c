// The real program on a real X server with a window manager (DesktopSession):
// during the five-second wait the splash window must show its whole picture,
// an empty title and no request for border buttons, and be the only window
// on screen.

#include "DesktopSession.h"

#include "app/JpegImage.h"
#include "app/Resources.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

class SplashOnDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        const QString failure = desktop_.Start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // Starts the program and waits for the milestone "splash shown".
    void StartProgramUntilSplashShown()
    {
        QProcessEnvironment environment = desktop_.Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_LOGGING_RULES", "tidemark.lifecycle.info=true");
        program_.process.setProcessEnvironment(environment);
        program_.process.start(TIDEMARK_EXECUTABLE, {});
        ASSERT_TRUE(program_.process.waitForStarted(10000));
        ASSERT_TRUE(ReadUntil("splash shown", 60000)) << trace_.toStdString();
    }

    bool ReadUntil(const QString &milestone, int milliseconds)
    {
        return program_.ReadUntil(QProcess::StandardError, milestone, trace_, milliseconds);
    }

    QImage GrabScreen() const { return desktop_.GrabScreen(); }
    QStringList ClientWindows() const { return desktop_.ClientWindows(); }
    QRect ClientArea(const QString &window) const { return desktop_.ClientArea(window); }
    QString Xprop(const QString &window, const QStringList &properties) const
    {
        return desktop_.Xprop(window, properties);
    }

    DesktopSession desktop_;
    OwnProcess program_;
    QString trace_;
};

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
