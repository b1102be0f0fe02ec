#include "platform/x11/WindowStacking.h"

#include "platform/x11/X11.h"

#include <QWindow>

namespace WindowStacking {

void below(QWindow* window, QWindow* sibling)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window || !sibling || !window->handle() || !sibling->handle())
        return;
    const uint32_t values[] = {uint32_t(sibling->winId()), XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(c);
}

} // namespace WindowStacking
