#include "app/HelpPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace HelpPages {

namespace {

constexpr const char *kDataFolderName = "tidemark";

QString InstalledDataDirectory(const QString &programDir)
{
    return QDir::cleanPath(programDir + "/../share/" + kDataFolderName);
}

QString RunningProgramDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

QStringList DataDirectories(const QString &programDir)
{
    QStringList folders{QDir::cleanPath(programDir), InstalledDataDirectory(programDir)};
    for (const QString &base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir::cleanPath(base + "/" + kDataFolderName);
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString FindDataFile(const QString &relativePath, const QString &programDir)
{
    for (const QString &folder : DataDirectories(programDir)) {
        const QFileInfo candidate(folder + "/" + relativePath);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

QUrl ShippedPageUrl(const QString &relativePath, const QString &programDir)
{
    QString path = FindDataFile(relativePath, programDir);
    if (path.isEmpty())
        path = InstalledDataDirectory(programDir) + "/" + relativePath;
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
