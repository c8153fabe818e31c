/*
 * Checks where help pages are looked up, and what the shipped help pages contain. The fixture
 * builds a scratch tree inside a temporary folder: a build folder, a prefix with bin and share,
 * and desktop data folders reached through the XDG variables. Tests write stub pages into that
 * tree, then ask HelpPages and DataFiles where a page lands. The program's folder is passed in, so
 * each test chooses which layout it imitates. A second group reads the real pages from the build
 * tree, and a last test checks the icon sizes.
 */
#include "app/ApplicationIcon.h"
#include "app/DataFiles.h"
#include "app/HelpPages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Creates the parent folders first, because the pages sit several levels deep in an empty scratch
// tree. Only the file's presence matters to the lookups. ASSERT_TRUE here ends only this helper,
// not the calling test.
void WriteFile(const QString &path)
{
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
    // qgetenv gives a null array for an unset variable, so a variable that was absent before the
    // test is unset again rather than left set to an empty value.
    static void Restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir root;
    QString BuildDir() const { return root.path() + "/build/app"; }
    QString PrefixBin() const { return root.path() + "/prefix/bin"; }
    // The installed layout: share/tidemark/help sits beside the prefix's bin, and PrefixBin()
    // plays the program's folder.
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
    EXPECT_EQ(DataFiles::Find(HelpPages::kFaqPageFile, PrefixBin()),
              InstalledHelp() + "/faq.html");
}

TEST_F(HelpPagesTest, PrefersTheCopyNextToTheProgram)
{
    WriteFile(PrefixBin() + "/help/help.html");
    WriteFile(InstalledHelp() + "/help.html");
    EXPECT_EQ(DataFiles::Find(HelpPages::kHelpPageFile, PrefixBin()),
              PrefixBin() + "/help/help.html");
}

TEST_F(HelpPagesTest, FindsPagesInTheDesktopsDataFolders)
{
    WriteFile(root.path() + "/xdg/tidemark/help/help.html");
    EXPECT_EQ(DataFiles::Find(HelpPages::kHelpPageFile, PrefixBin()),
              root.path() + "/xdg/tidemark/help/help.html");
}

// Nothing is written here, so Find reports the page absent with an empty string. ShippedPageUrl
// still yields the installed location, so the URL names where the page belongs.
TEST_F(HelpPagesTest, MissingPageNamesItsInstalledPlace)
{
    const QUrl url = HelpPages::ShippedPageUrl(HelpPages::kFaqPageFile, PrefixBin());
    EXPECT_TRUE(DataFiles::Find(HelpPages::kFaqPageFile, PrefixBin()).isEmpty());
    EXPECT_EQ(url, QUrl::fromLocalFile(InstalledHelp() + "/faq.html"));
}

TEST_F(HelpPagesTest, TheHomePageShipsBesideTheOthers)
{
    // No web address where nothing may answer: the home page is a file that
    // is found, and missing named, like the help and FAQ pages.
    WriteFile(InstalledHelp() + "/home.html");
    EXPECT_EQ(HelpPages::ShippedPageUrl(HelpPages::kHomePageFile, PrefixBin()),
              QUrl::fromLocalFile(InstalledHelp() + "/home.html"));
    // HomePageUrl takes no folder and the test program runs from a varying place, so only the tail
    // of the returned path is checked.
    const QUrl running = HelpPages::HomePageUrl();
    EXPECT_TRUE(running.isLocalFile());
    EXPECT_TRUE(running.toLocalFile().endsWith("/help/home.html"));
}

TEST(ShippedHelpPagesTest, EveryPageHasATitleAndItsLocalLinksResolve)
{
    // The pages as the build tree holds them, the home page filled in.
    const QString folder = QStringLiteral(TIDEMARK_BINARY_DIR "/app/help");
    // Captures each href or src value up to a quote, '#' or ':'. A target with a scheme such as
    // https: has a colon and does not match. A fragment is dropped, so href="faq.html#top" checks
    // faq.html.
    const QRegularExpression link(QStringLiteral(R"re((?:href|src)="([^"#:]+)(?:#[^"]*)?")re"));
    for (const char *page : {"home.html", "help.html", "faq.html"}) {
        SCOPED_TRACE(page);
        QFile file(folder + "/" + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // A title must hold some text free of '<' and '@', since '@' marks a placeholder the build
        // did not fill.
        EXPECT_TRUE(html.contains(QRegularExpression("<title>[^<@]+</title>")));
        EXPECT_FALSE(html.contains('@')) << "a placeholder was left unfilled";
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(folder + "/" + target)) << target.toStdString();
        }
    }
}

TEST(ShippedHelpPagesTest, TheHomePageSaysWhatTidemarkIsItsVersionAndWhereTheRestIs)
{
    QFile file(QStringLiteral(TIDEMARK_BINARY_DIR "/app/help/home.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains("<span id=\"version\">" TIDEMARK_VERSION "</span>"));
    for (const char *part : {"syslog", "tidemark-cli", "href=\"help.html\"", "href=\"faq.html\"",
                             "share/tidemark/help"})
        EXPECT_TRUE(html.contains(part)) << part;
    // Every page leads home.
    for (const char *page : {"help.html", "faq.html"}) {
        QFile other(QStringLiteral(TIDEMARK_BINARY_DIR "/app/help/") + page);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_TRUE(other.readAll().contains("href=\"home.html\"")) << page;
    }
}

} // namespace

namespace {

// QIcon::pixmap never returns a pixmap larger than the size asked for, so an exact size at each
// request shows the icon holds an image at least that large.
TEST(ApplicationIconTest, ShipsEverySizeTheDesktopAsksFor)
{
    const QIcon icon = ApplicationIcon();
    for (int size : {16, 32, 48, 128}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));
    }
}

} // namespace
