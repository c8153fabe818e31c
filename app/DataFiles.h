#pragma once
// The files the program opens at run time (the clip, the help pages) ship
// beside it, not inside it. They are looked up, in this order, in
//   <program dir>/                    the build tree (copied at build time)
//   <program dir>/../share/tidemark/  the installed tree, wherever the prefix
//   <XDG data dirs>/tidemark/         e.g. /usr/local/share, /usr/share

#include <QString>
#include <QStringList>

namespace DataFiles {

// The folders that may hold the program's shipped files, best first.
QStringList Directories(const QString &programDir);

// The installed place of a shipped file: <program dir>/../share/tidemark/...
QString InstalledPath(const QString &relativePath, const QString &programDir);

// The full path of a shipped file, or an empty text when no folder has it.
QString Find(const QString &relativePath, const QString &programDir);
// The same for the running program.
QString Find(const QString &relativePath);

} // namespace DataFiles
