#include "app/UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener &Slot()
{
    static UrlOpener opener;
    return opener;
}

bool OpenWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
} // namespace

const UrlOpener &CurrentUrlOpener()
{
    static const UrlOpener desktop = OpenWithDesktop;
    return Slot() ? Slot() : desktop;
}

void SetUrlOpener(UrlOpener opener)
{
    Slot() = std::move(opener);
}
