#include "platform/x11/WindowActivation.h"

#include "platform/x11/X11.h"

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

bool requestEveryDesktop(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return false;
    const auto w = xcb_window_t(window->winId());
    constexpr uint32_t all = 0xFFFFFFFFu;
    // read by the window manager when it maps the window
    if (const xcb_atom_t desktop = X11::atom(c, "_NET_WM_DESKTOP"); desktop != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
    constexpr uint32_t add = 1;
    const xcb_atom_t sticky = X11::atom(c, "_NET_WM_STATE_STICKY");
    if (sticky == XCB_ATOM_NONE || !X11::rootMessage(c, w, "_NET_WM_STATE", add, sticky))
        return false;
    // every desktop, for window managers that read the desktop number only
    X11::rootMessage(c, w, "_NET_WM_DESKTOP", all, X11::kSourcePager);
    xcb_flush(c);
    return true;
}

} // namespace WindowActivation
