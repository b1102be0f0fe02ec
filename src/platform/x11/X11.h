#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

// The few X11 basics every backend here needs. Only .cpp files of this
// folder include it, so no X11 header reaches the rest of the program.
namespace X11 {

// The application's X connection; none when it does not run on xcb.
inline xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A connection of a watcher's own to the default display; none when it fails.
inline xcb_connection_t* connectOwn()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (c && xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

inline xcb_window_t root(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : 0;
}

// A reply that frees itself.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Where an atom goes, and its name.
struct Named
{
    xcb_atom_t* out;
    const char* name;
};

// Several atoms for one round trip to the server: every request goes out
// before `await` waits for the first reply by its sequence. From the first
// that does not come on, the rest are let go and left none; false then.
template <std::size_t N, class Await>
bool atoms(xcb_connection_t* c, const Named (&wanted)[N], Await&& await)
{
    std::array<unsigned, N> asked;
    for (std::size_t i = 0; i < N; ++i)
        asked[i] =
            xcb_intern_atom(c, 0, uint16_t(std::strlen(wanted[i].name)), wanted[i].name).sequence;
    bool all = true;
    for (std::size_t i = 0; i < N; ++i) {
        *wanted[i].out = XCB_ATOM_NONE;
        if (!all)
            xcb_discard_reply(c, asked[i]);
        else if (const auto r = await(asked[i]))
            *wanted[i].out = r->atom;
        else
            all = false;
    }
    return all;
}

template <std::size_t N> bool atoms(xcb_connection_t* c, const Named (&wanted)[N])
{
    return atoms(c, wanted, [c](unsigned sequence) {
        return reply(xcb_intern_atom_reply(c, {sequence}, nullptr));
    });
}

// A property's raw value, when it has that type; empty otherwise.
inline QByteArray property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    const auto r =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 65536), nullptr));
    if (!r || r->type != type)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

// An EWMH request's source: a pager, which window managers obey without
// weighing the application's last user time.
constexpr uint32_t kSourcePager = 2;

// A 32-bit client message of `type` about `window`, with its five words,
// sent to `destination` under `mask`.
inline void clientMessage(xcb_connection_t* c, xcb_window_t destination, uint32_t mask,
                          xcb_window_t window, xcb_atom_t type,
                          const std::array<uint32_t, 5>& words)
{
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    for (std::size_t i = 0; i < words.size(); ++i)
        e.data.data32[i] = words[i];
    xcb_send_event(c, 0, destination, mask, reinterpret_cast<const char*>(&e));
}

// Hands every event already read to `take`, then frees it; false once the
// connection has broken.
template <class Take> bool drainEvents(xcb_connection_t* c, Take&& take)
{
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
        take(ev);
        std::free(ev);
    }
    return !xcb_connection_has_error(c);
}

// An EWMH request about `window`, sent to the root window where the window
// manager listens; false when the request's atom is unknown.
inline bool rootMessage(xcb_connection_t* c, xcb_window_t window, const char* type, uint32_t first,
                        uint32_t second, uint32_t third = XCB_NONE, uint32_t fourth = XCB_NONE,
                        uint32_t fifth = XCB_NONE)
{
    const xcb_atom_t a = atom(c, type);
    if (a == XCB_ATOM_NONE)
        return false;
    clientMessage(c, root(c),
                  XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, window,
                  a, {first, second, third, fourth, fifth});
    return true;
}

} // namespace X11
