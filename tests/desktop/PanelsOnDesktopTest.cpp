// The options window and both panels on a real X server with a window
// manager (DesktopSession): the window manager maps the options window and
// the main window, and what the screen shows in the options window and in
// each panel is what Qt painted there, not an empty or black area.

#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QSet>

namespace {

struct Placed {
    QString topLevel;
    QRect area; // in the top-level window's client area
};

class PanelsOnDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        const QString failure = desktop_.Start(QStringLiteral("1280x1024x24"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // Starts the scene and reads its report up to "ready".
    void StartScene()
    {
        QProcessEnvironment environment = desktop_.Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        scene_.process.setProcessEnvironment(environment);
        scene_.process.start(TIDEMARK_PANELS_SCENE, {"--grab", desktop_.HomePath(), "--seconds", "120"});
        ASSERT_TRUE(scene_.process.waitForStarted(10000));
        ASSERT_TRUE(scene_.ReadUntil(QProcess::StandardOutput, "ready\n", report_, 90000))
            << report_.toStdString() << QString::fromLocal8Bit(scene_.process.readAllStandardError()).toStdString();
        for (const QString &line : report_.split('\n', Qt::SkipEmptyParts)) {
            const QStringList words = line.split(' ');
            if (words.value(0) == "window" && words.size() == 3)
                windows_[words[1]] = words[2];
            if (words.value(0) == "widget" && words.size() == 7)
                widgets_[words[1]] = {words[2], QRect(words[3].toInt(), words[4].toInt(), words[5].toInt(),
                                                      words[6].toInt())};
        }
    }

    DesktopSession desktop_;
    OwnProcess scene_;
    QString report_;
    QMap<QString, QString> windows_; // name: X window id
    QMap<QString, Placed> widgets_;
};

int DistinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST_F(PanelsOnDesktop, TheOptionsWindowAndBothPanelsAreShownAndDrawn)
{
    StartScene();
    ASSERT_TRUE(windows_.contains("main") && windows_.contains("options")) << report_.toStdString();
    const QStringList managed = desktop_.ClientWindows();
    for (const QString &name : {QString("main"), QString("options")}) {
        // X window ids as xprop writes them, without leading zeros.
        const QString id = "0x" + QString::number(windows_[name].toULongLong(nullptr, 16), 16);
        EXPECT_TRUE(managed.contains(id)) << name.toStdString() << " " << managed.join(' ').toStdString();
        EXPECT_EQ(desktop_.MapState(id), "IsViewable") << name.toStdString();
    }

    const QImage screen = desktop_.GrabScreen().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    for (const QString &name : {QString("options"), QString("preview"), QString("received")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(widgets_.contains(name)) << report_.toStdString();
        const Placed &placed = widgets_[name];
        const QRect client = desktop_.ClientArea(windows_[placed.topLevel]);
        const QRect onScreen = placed.area.translated(client.topLeft());
        const QImage painted = QImage(desktop_.HomePath() + "/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(painted.size(), onScreen.size());
        // Drawn: fields, texts and frames, not a plain area.
        EXPECT_GT(DistinctColours(painted), 8);
        // And that is what the screen shows at its place (a caret may blink).
        const Likeness likeness = Compare(screen, onScreen, painted);
        EXPECT_LT(likeness.meanDifference, 3.0) << "at " << onScreen.x() << "," << onScreen.y();
        EXPECT_LT(likeness.darkShare, 0.2);
    }
}

} // namespace
