// `cmake --install` into a scratch prefix puts the program, its clip, its
// help pages, the desktop entry and the icons where a Linux desktop and the
// program itself look for them.

#include "app/DataFiles.h"
#include "app/HelpPages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(InstallTest, PutsEveryFileWhereTheDesktopAndTheProgramFindIt)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(TIDEMARK_CMAKE_COMMAND,
                  {"--install", TIDEMARK_BINARY_DIR, "--component", "desktop", "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString root = prefix.path();
    EXPECT_TRUE(QFileInfo(root + "/bin/tidemark").isExecutable());
    for (const char *file :
         {"share/tidemark/tidemark-clip.gif", "share/tidemark/help/help.html",
          "share/tidemark/help/faq.html", "share/tidemark/help/home.html", "share/tidemark/help/style.css",
          "share/applications/tidemark.desktop", "share/icons/hicolor/16x16/apps/tidemark.png",
          "share/icons/hicolor/48x48/apps/tidemark.png",
          "share/icons/hicolor/128x128/apps/tidemark.png"})
        EXPECT_TRUE(QFileInfo(root + "/" + file).isFile()) << file;

    // The program, started from <prefix>/bin, finds what was installed.
    const QString bin = root + "/bin";
    EXPECT_EQ(HelpPages::ShippedPageUrl(HelpPages::kHelpPageFile, bin),
              QUrl::fromLocalFile(root + "/share/tidemark/help/help.html"));
    EXPECT_EQ(DataFiles::Find("tidemark-clip.gif", bin),
              root + "/share/tidemark/tidemark-clip.gif");

    EXPECT_EQ(HelpPages::ShippedPageUrl(HelpPages::kHomePageFile, bin),
              QUrl::fromLocalFile(root + "/share/tidemark/help/home.html"));

    // The desktop's own checker accepts the entry (the test command installs it).
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (package desktop-file-utils) is not installed";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {root + "/share/applications/tidemark.desktop"});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QString verdict = QString::fromLocal8Bit(validate.readAll());
    EXPECT_EQ(validate.exitCode(), 0) << verdict.toStdString();
    EXPECT_TRUE(verdict.trimmed().isEmpty()) << verdict.toStdString(); // no hints either

    QFile entry(root + "/share/applications/tidemark.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    for (const char *line : {"\nType=Application\n", "\nExec=tidemark\n", "\nIcon=tidemark\n"})
        EXPECT_TRUE(text.contains(line)) << line;
}

} // namespace
