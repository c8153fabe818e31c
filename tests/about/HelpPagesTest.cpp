/*
 * Tests where help pages are found: in a help folder beside the program, in the installed share
 * folder beside bin, or in the desktop's data folders, and what address a missing page gets. The
 * fixture points XDG_DATA_DIRS and XDG_DATA_HOME into a temporary folder and restores them
 * afterwards. Each test lays out files there with WriteFile. Separate tests check the home
 * address, the titles and local links of the shipped pages, and the application icon's sizes.
 */
#include "app/ApplicationIcon.h"
#include "app/HelpPages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

void WriteFile(const QString &path)
{
    // Parent folders are created first. An ASSERT failure here returns only from this helper, and
    // the test itself goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

class HelpPagesTest : public testing::Test {
protected:
    // The desktop's data folders point into the scratch folder, so pages
    // installed on this machine cannot answer for the ones under test.
    void SetUp() override
    {
        savedDataDirs_ = qgetenv("XDG_DATA_DIRS");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS", (root.path() + "/xdg").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root.path() + "/home-data").toLocal8Bit());
    }
    void TearDown() override
    {
        Restore("XDG_DATA_DIRS", savedDataDirs_);
        Restore("XDG_DATA_HOME", savedDataHome_);
    }
    static void Restore(const char *name, const QByteArray &value)
    {
        // A null value means the variable was unset before the test, so it is removed again rather
        // than set to an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir root;
    QString BuildDir() const { return root.path() + "/build/app"; }
    QString PrefixBin() const { return root.path() + "/prefix/bin"; }
    // prefix/bin and prefix/share sit side by side, matching an installed layout; lookups from
    // PrefixBin are expected to reach this folder.
    QString InstalledHelp() const { return root.path() + "/prefix/share/tidemark/help"; }

private:
    QByteArray savedDataDirs_;
    QByteArray savedDataHome_;
};

TEST_F(HelpPagesTest, FindsPagesNextToTheProgramInTheBuildTree)
{
    WriteFile(BuildDir() + "/help/help.html");
    const QUrl url = HelpPages::ShippedPageUrl(HelpPages::kHelpPageFile, BuildDir());
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), BuildDir() + "/help/help.html");
}

TEST_F(HelpPagesTest, FindsPagesInTheInstalledTreeBesideBin)
{
    WriteFile(InstalledHelp() + "/faq.html");
    EXPECT_EQ(HelpPages::FindDataFile(HelpPages::kFaqPageFile, PrefixBin()),
              InstalledHelp() + "/faq.html");
}

TEST_F(HelpPagesTest, PrefersTheCopyNextToTheProgram)
{
    WriteFile(PrefixBin() + "/help/help.html");
    WriteFile(InstalledHelp() + "/help.html");
    // Both copies exist, and the expected result is the one in a help folder beside the program.
    EXPECT_EQ(HelpPages::FindDataFile(HelpPages::kHelpPageFile, PrefixBin()),
              PrefixBin() + "/help/help.html");
}

TEST_F(HelpPagesTest, FindsPagesInTheDesktopsDataFolders)
{
    WriteFile(root.path() + "/xdg/tidemark/help/help.html");
    EXPECT_EQ(HelpPages::FindDataFile(HelpPages::kHelpPageFile, PrefixBin()),
              root.path() + "/xdg/tidemark/help/help.html");
}

TEST_F(HelpPagesTest, MissingPageNamesItsInstalledPlace)
{
    // No file is written. FindDataFile finds nothing, yet the URL still names the installed
    // location.
    const QUrl url = HelpPages::ShippedPageUrl(HelpPages::kFaqPageFile, PrefixBin());
    EXPECT_TRUE(HelpPages::FindDataFile(HelpPages::kFaqPageFile, PrefixBin()).isEmpty());
    EXPECT_EQ(url, QUrl::fromLocalFile(InstalledHelp() + "/faq.html"));
}

TEST(HelpPagesAddressesTest, HomePageIsAnAbsoluteWebAddress)
{
    const QUrl home = HelpPages::HomePageUrl();
    EXPECT_TRUE(home.isValid());
    EXPECT_EQ(home.scheme(), "https");
    EXPECT_FALSE(home.host().isEmpty());
}

TEST(ShippedHelpPagesTest, EveryPageHasATitleAndItsLocalLinksResolve)
{
    const QString folder = QStringLiteral(TIDEMARK_SOURCE_DIR "/resources/help");
    // Captures href and src values that contain no ':', so addresses with a scheme are skipped,
    // and that start with something other than '#'. A fragment is dropped: href="faq.html#top"
    // captures faq.html.
    const QRegularExpression link(QStringLiteral(R"re((?:href|src)="([^"#:]+)(?:#[^"]*)?")re"));
    for (const char *page : {"help.html", "faq.html"}) {
        SCOPED_TRACE(page);
        QFile file(folder + "/" + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QRegularExpression("<title>[^<]+</title>")));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(folder + "/" + target)) << target.toStdString();
        }
    }
}

} // namespace

namespace {

TEST(ApplicationIconTest, ShipsEverySizeTheDesktopAsksFor)
{
    const QIcon icon = ApplicationIcon();
    for (int size : {16, 32, 48, 128}) {
        SCOPED_TRACE(size);
        // QIcon::pixmap never enlarges, so a pixmap smaller than requested would show that the
        // size is missing.
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));
    }
}

} // namespace
