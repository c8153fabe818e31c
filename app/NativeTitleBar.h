#pragma once
// What Qt's window flags cannot ask of an X11 window manager: a title bar
// with no text and no buttons at all.
//
// Qt's X11 backend puts the application name into an empty title, and with
// no button flags it leaves the window manager free to add close, minimise
// and maximise buttons. For such a window the native properties are written
// directly, after the native window exists and before it is mapped, which is
// when the window manager reads them. Other platforms are left to Qt.

class QWidget;

namespace NativeTitleBar {

// Creates the window's native window if needed and, on X11, sets an empty
// WM_NAME and _NET_WM_NAME and Motif hints for a movable window with a
// border and a title bar but no window menu and no buttons.
void ShowEmptyTitleWithoutButtons(QWidget *topLevel);

} // namespace NativeTitleBar
