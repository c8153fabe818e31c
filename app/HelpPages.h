#pragma once
// The three pages of the Help menu. They ship with the program as HTML files
// (help, questions and answers, and a home page that says what Tidemark is,
// its version and where the rest lives) and open in the user's browser, so
// they work without a network.
//
// Shipped files are looked up, in this order, in
//   <program dir>/                    the build tree (copied at build time)
//   <program dir>/../share/tidemark/  the installed tree, wherever the prefix
//   <XDG data dirs>/tidemark/         e.g. /usr/local/share, /usr/share

#include <QString>
#include <QStringList>
#include <QUrl>

namespace HelpPages {

inline constexpr const char *kHomePageFile = "help/home.html";
inline constexpr const char *kHelpPageFile = "help/help.html";
inline constexpr const char *kFaqPageFile = "help/faq.html";

// The folders that may hold the program's shipped files, best first.
QStringList DataDirectories(const QString &programDir);

// The full path of a shipped file, or an empty text when no folder has it.
QString FindDataFile(const QString &relativePath, const QString &programDir);

// A file:// address of the shipped page. When the page is missing, the
// address names where an installation would have put it, so the browser's
// "not found" says what is missing.
QUrl ShippedPageUrl(const QString &relativePath, const QString &programDir);

// The three addresses for the running program.
QUrl HelpPageUrl();
QUrl FaqPageUrl();
QUrl HomePageUrl();

} // namespace HelpPages
