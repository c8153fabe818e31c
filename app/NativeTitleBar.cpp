/*
 * Writes X11 window properties straight through the XCB connection Qt already holds, so that a
 * top-level widget gets a title bar with an empty title and no buttons. Atom looks up each
 * property name with a round trip to the server and yields XCB_ATOM_NONE when there is no reply; a
 * property whose atom is missing is skipped. When the application does not run on X11, the
 * function returns without doing anything.
 */
#include "app/NativeTitleBar.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace NativeTitleBar {

namespace {

// The Motif window manager hints, as window managers read them.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionResize = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kDecorationBorder = 1u << 1;
constexpr uint32_t kDecorationResizeHandle = 1u << 2;
constexpr uint32_t kDecorationTitle = 1u << 3;

xcb_atom_t Atom(xcb_connection_t *connection, const char *name, size_t length)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(length), name);
    // Blocks until the server answers. XCB allocates the reply with malloc, so the unique_ptr
    // frees it on every path out.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Takes the length from the literal itself, without its terminating NUL: "UTF8_STRING" gives N =
// 12 and a length of 11.
template <size_t N>
xcb_atom_t Atom(xcb_connection_t *connection, const char (&name)[N])
{
    return Atom(connection, name, N - 1);
}

} // namespace

void ShowEmptyTitleWithoutButtons(QWidget *topLevel)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // winId creates the native window if there is none yet, so the properties go onto the window
    // that will be mapped.
    const auto window = xcb_window_t(topLevel->winId());

    // A zero-length WM_NAME replaces the application name Qt would put into the legacy title.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // EWMH window managers read _NET_WM_NAME in preference to WM_NAME, so it is emptied too; it is
    // skipped when either atom cannot be looked up.
    if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, 0, nullptr);

    const xcb_atom_t motifHints = Atom(connection, "_MOTIF_WM_HINTS");
    if (motifHints != XCB_ATOM_NONE) {
        // flags, functions, decorations, input mode, status
        const std::array<uint32_t, 5> hints = {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionResize,
                                               kDecorationBorder | kDecorationResizeHandle | kDecorationTitle, 0, 0};
        // The property's type is the hints atom itself, with five 32-bit items. The functions
        // allow only move and resize, so no close, minimise or maximise. The decorations keep the
        // border, the resize handles and the title.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, motifHints, motifHints, 32,
                            uint32_t(hints.size()), hints.data());
    }
    // XCB only buffers requests, so flushing here sends the properties now rather than with some
    // later request.
    xcb_flush(connection);
}

} // namespace NativeTitleBar
