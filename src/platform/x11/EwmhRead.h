#pragma once

#include "platform/x11/X11.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <vector>

// The window manager's properties as the window list and the window system
// read them, on any connection. Without a deadline a reply is waited for as
// long as the server takes; with one, a reply that comes later is dropped
// and the read gives nothing. Only .cpp files of this folder include it.
namespace EwmhRead {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// The reply to a request; null on an error, a broken connection or a late reply.
void* await(xcb_connection_t* c, unsigned sequence, const Deadline& by);

template <typename R>
X11::Reply<R> reply(xcb_connection_t* c, unsigned sequence, const Deadline& by)
{
    return X11::reply(static_cast<R*>(await(c, sequence, by)));
}

// A property of 32-bit items of that type; empty when absent or of another type.
std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                xcb_atom_t type, const Deadline& by = {});
// A text property's bytes when it has that type; empty otherwise.
QByteArray text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                const Deadline& by = {});
// The program named by WM_CLASS: its class, else its instance.
QString windowClass(xcb_connection_t* c, xcb_window_t w, const Deadline& by = {});
// The window is mapped and every ancestor too.
bool viewable(xcb_connection_t* c, xcb_window_t w, const Deadline& by = {});
// The window's inside in root coordinates, device pixels; none when it is gone.
std::optional<QRect> rootGeometry(xcb_connection_t* c, xcb_window_t w, xcb_window_t root,
                                  const Deadline& by = {});

} // namespace EwmhRead
