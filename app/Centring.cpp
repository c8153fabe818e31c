/*
 * Centres a window on the primary screen by its frame size and keeps its top-left corner inside
 * the available desktop area.
 */
#include "app/Centring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CentreOnPrimaryScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    const QRect desktop = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // A window wider than the screen gives a negative offset, which max raises to the work area's
    // left edge.
    const int left = std::max(desktop.left(), whole.left() + (whole.width() - size.width()) / 2);
    const int top = std::max(desktop.top(), whole.top() + (whole.height() - size.height()) / 2);
    window->move(left, top);
}
