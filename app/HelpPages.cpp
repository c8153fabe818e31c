/*
 * Turns shipped help pages into file URLs for the running program, and falls back to the installed
 * location when no search folder has the page.
 */
#include "app/HelpPages.h"

#include "app/DataFiles.h"

#include <QCoreApplication>

namespace HelpPages {

namespace {

QString RunningProgramDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

QUrl ShippedPageUrl(const QString &relativePath, const QString &programDir)
{
    QString path = DataFiles::Find(relativePath, programDir);
    // Example: if help/faq.html is found nowhere, the URL names <program
    // dir>/../share/tidemark/help/faq.html.
    if (path.isEmpty())
        path = DataFiles::InstalledPath(relativePath, programDir);
    return QUrl::fromLocalFile(path);
}

QUrl HelpPageUrl()
{
    return ShippedPageUrl(kHelpPageFile, RunningProgramDir());
}

QUrl FaqPageUrl()
{
    return ShippedPageUrl(kFaqPageFile, RunningProgramDir());
}

QUrl HomePageUrl()
{
    return ShippedPageUrl(kHomePageFile, RunningProgramDir());
}

} // namespace HelpPages
