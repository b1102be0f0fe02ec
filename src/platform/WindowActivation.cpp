#include "platform/WindowActivation.h"

#include "platform/X11.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

using X11::connection;

} // namespace

namespace WindowActivation {

bool available()
{
    return connection() != nullptr;
}

bool requestActive(QWindow* window)
{
    if (!window || !window->handle())
        return false;
    return requestActive(quint32(window->winId()));
}

bool requestActive(quint32 window)
{
    xcb_connection_t* c = connection();
    if (!c || window == XCB_NONE)
        return false;
    // the source, the timestamp, and the window we believe is active: none known
    if (!X11::rootMessage(c, xcb_window_t(window), "_NET_ACTIVE_WINDOW", X11::kSourcePager,
                          XCB_CURRENT_TIME, XCB_NONE))
        return false;
    xcb_flush(c);
    return true;
}

bool showOnAllDesktops(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return false;
    const xcb_atom_t desktop = X11::atom(c, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return false;
    const xcb_window_t w = xcb_window_t(window->winId());
    const uint32_t all = 0xFFFFFFFF; // EWMH: every desktop
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
    if (window->isVisible())
        X11::rootMessage(c, w, "_NET_WM_DESKTOP", all, X11::kSourcePager);
    xcb_flush(c);
    return true;
}

} // namespace WindowActivation
