#include "platform/x11/ClientWindows.h"

#include "platform/x11/X11.h"

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Disconnect
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                xcb_atom_t type)
{
    const QByteArray raw = X11::property(c, w, name, type);
    std::vector<uint32_t> out(size_t(raw.size()) / sizeof(uint32_t));
    if (!out.empty())
        std::memcpy(out.data(), raw.constData(), out.size() * sizeof(uint32_t));
    return out;
}

std::optional<xcb_window_t> findOn(xcb_connection_t* c, qint64 pid,
                                   const std::optional<QString>& title)
{
    const xcb_window_t root = X11::root(c);
    const xcb_atom_t stacking = X11::atom(c, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t pidAtom = X11::atom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = X11::atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = X11::atom(c, "UTF8_STRING");
    const std::vector<uint32_t> clients = cardinals(c, root, stacking, XCB_ATOM_WINDOW);
    // bottom to top: the last match is the highest
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        const std::vector<uint32_t> owner = cardinals(c, *it, pidAtom, XCB_ATOM_CARDINAL);
        if (owner.empty() || qint64(owner.front()) != pid)
            continue;
        if (title && QString::fromUtf8(X11::property(c, *it, nameAtom, utf8)) != *title)
            continue;
        return xcb_window_t(*it);
    }
    return std::nullopt;
}

bool request(xcb_connection_t* c, xcb_window_t w, const char* type, uint32_t first, uint32_t second)
{
    if (!X11::rootMessage(c, w, type, first, second))
        return false;
    // a round trip, so the request has left before the connection closes
    return X11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) != nullptr;
}

} // namespace

namespace ClientWindows {

std::optional<quint32> find(qint64 pid, const std::optional<QString>& title)
{
    const Connection c(X11::connectOwn());
    if (!c || pid <= 0)
        return std::nullopt;
    const std::optional<xcb_window_t> w = findOn(c.get(), pid, title);
    return w ? std::optional<quint32>(*w) : std::nullopt;
}

bool close(qint64 pid, const QString& title)
{
    const Connection c(X11::connectOwn());
    if (!c || pid <= 0)
        return false;
    const std::optional<xcb_window_t> w = findOn(c.get(), pid, title);
    // timestamp, then the source
    return w && request(c.get(), *w, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, X11::kSourcePager);
}

bool activate(qint64 pid)
{
    const Connection c(X11::connectOwn());
    if (!c || pid <= 0)
        return false;
    const std::optional<xcb_window_t> w = findOn(c.get(), pid, std::nullopt);
    // the source, then the timestamp
    return w && request(c.get(), *w, "_NET_ACTIVE_WINDOW", X11::kSourcePager, XCB_CURRENT_TIME);
}

} // namespace ClientWindows
