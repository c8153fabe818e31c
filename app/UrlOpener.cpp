/*
 * A static slot holds any installed opener; while it is empty, the desktop opener is used.
 */
#include "app/UrlOpener.h"

#include <QDesktopServices>

#include <utility>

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

UrlOpener SetUrlOpener(UrlOpener opener)
{
    // std::exchange stores the new opener and returns the old one for restoring.
    return std::exchange(Slot(), std::move(opener));
}
