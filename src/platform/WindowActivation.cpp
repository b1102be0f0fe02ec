#include "platform/WindowActivation.h"

#include "platform/X11.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The request's source indication: 2 is a pager, which window managers obey
// without weighing the application's last user time.
constexpr uint32_t kSourcePager = 2;

using X11::connection;

} // namespace

namespace WindowActivation {

bool available()
{
    return connection() != nullptr;
}

bool requestActive(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return false;
    static const xcb_atom_t active = X11::atom(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = X11::root(c);

    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(window->winId());
    e.type = active;
    e.data.data32[0] = kSourcePager;
    e.data.data32[1] = XCB_CURRENT_TIME;
    e.data.data32[2] = XCB_NONE; // the window we believe is active: none known
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

} // namespace WindowActivation
