// Starts the real program without a display and reads its start-up
// milestones: the main window must appear only after the splash window has
// been on screen for five seconds and is gone.
#include "tests/support/OwnProcess.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <map>
#include <string>

namespace {

std::map<std::string, long long> ReadMilestones(const QString &output)
{
    std::map<std::string, long long> milestones;
    static const QRegularExpression line(QStringLiteral("^tidemark\\.lifecycle: (\\d+) (.+)$"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(output);
    while (matches.hasNext()) {
        const auto match = matches.next();
        milestones[match.captured(2).trimmed().toStdString()] = match.captured(1).toLongLong();
    }
    return milestones;
}

TEST(StartUp, MainWindowAppearsOnlyAfterFiveSecondsOfSplash)
{
    OwnProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program reads its send options from a settings folder of the test's own.
    QTemporaryDir settings;
    environment.insert("XDG_CONFIG_HOME", settings.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "tidemark.lifecycle.info=true");
    environment.insert("QT_MESSAGE_PATTERN", "%{category}: %{message}");
    program.process.setProcessEnvironment(environment);
    program.process.start(TIDEMARK_EXECUTABLE, {});
    ASSERT_TRUE(program.process.waitForStarted(10000));

    QString output;
    program.ReadUntil(QProcess::StandardError, "main shown", output, 60000);
    program.Stop();

    const auto milestones = ReadMilestones(output);
    ASSERT_TRUE(milestones.count("main created")) << output.toStdString();
    ASSERT_TRUE(milestones.count("splash shown")) << output.toStdString();
    ASSERT_TRUE(milestones.count("splash hidden")) << output.toStdString();
    ASSERT_TRUE(milestones.count("main shown")) << output.toStdString();
    EXPECT_GE(milestones.at("splash hidden") - milestones.at("splash shown"), 5000);
    EXPECT_GE(milestones.at("main shown"), milestones.at("splash hidden"));
    // The main window is created (and its socket opened) before the splash.
    EXPECT_LE(milestones.at("main created"), milestones.at("splash shown"));
    EXPECT_LT(output.indexOf(" main created"), output.indexOf(" splash shown"));
}

} // namespace
