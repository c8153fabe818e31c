#pragma once
// The desktop shell's "open" for web addresses. The menu's web-page commands
// go through this one seam so that tests can put a recorder in its place.

#include <QUrl>

#include <functional>

using UrlOpener = std::function<bool(const QUrl &)>;

// The opener in use; by default QDesktopServices::openUrl.
const UrlOpener &CurrentUrlOpener();

// Installs another opener (an empty one restores the default) and returns
// the one it replaces.
UrlOpener SetUrlOpener(UrlOpener opener);

// Puts the opener it replaced back when it goes out of scope.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener opener) : previous_(SetUrlOpener(std::move(opener))) {}
    ~ScopedUrlOpener() { SetUrlOpener(std::move(previous_)); }
    ScopedUrlOpener(const ScopedUrlOpener &) = delete;
    ScopedUrlOpener &operator=(const ScopedUrlOpener &) = delete;

private:
    UrlOpener previous_;
};
