#pragma once
// The three pages of the Help menu. They ship with the program as HTML files
// (help, questions and answers, and a home page that says what Tidemark is,
// its version and where the rest lives) and open in the user's browser, so
// they work without a network. The pages are found as every shipped file is
// (app/DataFiles.h).

#include <QString>
#include <QUrl>

namespace HelpPages {

inline constexpr const char *kHomePageFile = "help/home.html";
inline constexpr const char *kHelpPageFile = "help/help.html";
inline constexpr const char *kFaqPageFile = "help/faq.html";

// A file:// address of the shipped page. When the page is missing, the
// address names where an installation would have put it, so the browser's
// "not found" says what is missing.
QUrl ShippedPageUrl(const QString &relativePath, const QString &programDir);

// The three addresses for the running program.
QUrl HelpPageUrl();
QUrl FaqPageUrl();
QUrl HomePageUrl();

} // namespace HelpPages
