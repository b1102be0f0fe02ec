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

} // namespace WindowActivation
