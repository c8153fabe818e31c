/*
 * Locates files shipped beside the program. Directories builds the ordered search list from the
 * program folder, its ../share/tidemark sibling and each standard data location. Find returns the
 * first regular file found there, made absolute.
 */
#include "app/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFiles {

namespace {
constexpr const char *kDataFolderName = "tidemark";

QString InstalledDirectory(const QString &programDir)
{
    return QDir::cleanPath(programDir + "/../share/" + kDataFolderName);
}
} // namespace

QStringList Directories(const QString &programDir)
{
    QStringList folders{QDir::cleanPath(programDir), InstalledDirectory(programDir)};
    for (const QString &base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir::cleanPath(base + "/" + kDataFolderName);
        // A standard location that equals an earlier folder after cleaning is skipped, so no
        // folder is probed twice.
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString InstalledPath(const QString &relativePath, const QString &programDir)
{
    return InstalledDirectory(programDir) + "/" + relativePath;
}

QString Find(const QString &relativePath, const QString &programDir)
{
    for (const QString &folder : Directories(programDir)) {
        const QFileInfo candidate(folder + "/" + relativePath);
        // isFile rejects a folder or a missing entry of the same name, so the search moves on to
        // the next folder.
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

QString Find(const QString &relativePath)
{
    return Find(relativePath, QCoreApplication::applicationDirPath());
}

} // namespace DataFiles
