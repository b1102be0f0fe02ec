#include "platform/x11/EwmhRead.h"

#include <QList>

#include <poll.h>
#include <xcb/xcbext.h>

#include <cstdlib>

namespace EwmhRead {

void* await(xcb_connection_t* c, unsigned sequence, const Deadline& by)
{
    void* r = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!by) {
        r = xcb_wait_for_reply(c, sequence, &error);
        std::free(error);
        return r;
    }
    xcb_flush(c);
    for (;;) {
        if (xcb_poll_for_reply(c, sequence, &r, &error)) {
            std::free(error);
            return r;
        }
        if (xcb_connection_has_error(c))
            return nullptr;
        using namespace std::chrono;
        const auto left = duration_cast<milliseconds>(*by - steady_clock::now()).count();
        if (left <= 0) {
            xcb_discard_reply(c, sequence);
            return nullptr;
        }
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                xcb_atom_t type, const Deadline& by)
{
    std::vector<uint32_t> out;
    if (property == XCB_ATOM_NONE)
        return out;
    const auto r = reply<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, w, property, type, 0, 4096).sequence, by);
    if (r && r->format == 32 && r->type == type) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        const int n = xcb_get_property_value_length(r.get()) / 4;
        out.assign(data, data + n);
    }
    return out;
}

QByteArray text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                const Deadline& by)
{
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return {};
    const auto r = reply<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, w, property, type, 0, 1024).sequence, by);
    if (!r || r->format != 8 || r->type != type)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QString windowClass(xcb_connection_t* c, xcb_window_t w, const Deadline& by)
{
    const auto r = reply<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256).sequence, by);
    if (!r || r->format != 8)
        return {};
    // instance NUL class NUL: the class names the program
    const QByteArray raw(static_cast<const char*>(xcb_get_property_value(r.get())),
                         xcb_get_property_value_length(r.get()));
    const QList<QByteArray> parts = raw.split('\0');
    return QString::fromUtf8(parts.size() > 1 ? parts.at(1) : parts.value(0));
}

bool viewable(xcb_connection_t* c, xcb_window_t w, const Deadline& by)
{
    const auto a =
        reply<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, w).sequence, by);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<QRect> rootGeometry(xcb_connection_t* c, xcb_window_t w, xcb_window_t root,
                                  const Deadline& by)
{
    const unsigned geometry = xcb_get_geometry(c, w).sequence;
    const unsigned place = xcb_translate_coordinates(c, w, root, 0, 0).sequence;
    const auto g = reply<xcb_get_geometry_reply_t>(c, geometry, by);
    const auto t = reply<xcb_translate_coordinates_reply_t>(c, place, by);
    if (!g || !t)
        return std::nullopt;
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

} // namespace EwmhRead
