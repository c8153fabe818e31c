#pragma once
// The three pages of the Help menu. The help and FAQ pages ship with the
// program as HTML files and open in the user's browser; the home page is a
// fixed web address.
//
// Shipped files are looked up, in this order, in
//   <program dir>/                    the build tree (copied at build time)
//   <program dir>/../share/tidemark/  the installed tree, wherever the prefix
//   <XDG data dirs>/tidemark/         e.g. /usr/local/share, /usr/share

#include <QString>
#include <QStringList>
#include <QUrl>

namespace HelpPages {

inline constexpr const char *kHomePageAddress = "https://tidemark.example.org/";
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
