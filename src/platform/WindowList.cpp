#include "platform/WindowList.h"

#include "platform/RootWatch.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

class NullWindowList final : public WindowList
{
public:
    bool available() const override { return false; }
    std::vector<Window> windows() override { return {}; }
    std::optional<qint64> frontPID() override { return std::nullopt; }
    bool menuShowing() override { return false; }
};

// Reads the window manager's lists on the toolkit's own connection; a root
// property change of the stacking or the active window is reported.
class X11WindowList final : public WindowList
{
public:
    explicit X11WindowList(xcb_connection_t* c)
        : m_c(c)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_stacking = atom("_NET_CLIENT_LIST_STACKING");
        m_activeAtom = atom("_NET_ACTIVE_WINDOW");
        m_state = atom("_NET_WM_STATE");
        m_fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
        m_hidden = atom("_NET_WM_STATE_HIDDEN");
        m_above = atom("_NET_WM_STATE_ABOVE");
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_typeDesktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        m_typeDock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        m_menuTypes = {atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"),
                       atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), atom("_NET_WM_WINDOW_TYPE_MENU")};
        m_pid = atom("_NET_WM_PID");
        m_opacity = atom("_NET_WM_WINDOW_OPACITY");
        if (RootWatch* root = RootWatch::shared())
            QObject::connect(root, &RootWatch::stackingChanged, this, &WindowList::changed);
    }

    bool available() const override { return true; }

    std::vector<Window> windows() override
    {
        std::vector<Window> out;
        for (const xcb_window_t w : cardinals<xcb_window_t>(m_root, m_stacking, XCB_ATOM_WINDOW)) {
            if (std::optional<Window> info = describe(w))
                out.push_back(*info);
        }
        return out;
    }

    std::optional<qint64> frontPID() override
    {
        const auto active = cardinals<xcb_window_t>(m_root, m_activeAtom, XCB_ATOM_WINDOW);
        if (active.empty() || active.front() == XCB_NONE)
            return std::nullopt;
        const auto pid = cardinals<uint32_t>(active.front(), m_pid, XCB_ATOM_CARDINAL);
        if (pid.empty())
            return std::nullopt;
        return qint64(pid.front());
    }

    bool menuShowing() override
    {
        // most menus are override-redirect children of the root, outside the
        // window manager's list; some toolkits let the manager frame them
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return false;
        std::vector<xcb_window_t> candidates(xcb_query_tree_children(tree),
                                             xcb_query_tree_children(tree) +
                                                 xcb_query_tree_children_length(tree));
        std::free(tree);
        for (const xcb_window_t w : cardinals<xcb_window_t>(m_root, m_stacking, XCB_ATOM_WINDOW))
            candidates.push_back(w);
        for (const xcb_window_t w : candidates) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
            const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
            if (!viewable)
                continue;
            for (const xcb_atom_t t : cardinals<xcb_atom_t>(w, m_type, XCB_ATOM_ATOM))
                if (std::find(m_menuTypes.begin(), m_menuTypes.end(), t) != m_menuTypes.end())
                    return true;
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    template <typename T>
    std::vector<T> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const
    {
        std::vector<T> out;
        if (property == XCB_ATOM_NONE)
            return out;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, property, type, 0, 4096), nullptr);
        if (r && r->format == 32 && r->type == type) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r));
            const int n = xcb_get_property_value_length(r) / 4;
            for (int i = 0; i < n; ++i)
                out.push_back(T(data[i]));
        }
        std::free(r);
        return out;
    }

    QString windowClass(xcb_window_t w) const
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        QString out;
        if (r && r->format == 8) {
            // instance NUL class NUL: the class names the program
            const QByteArray raw(static_cast<const char*>(xcb_get_property_value(r)),
                                 xcb_get_property_value_length(r));
            const QList<QByteArray> parts = raw.split('\0');
            out = QString::fromUtf8(parts.size() > 1 ? parts.at(1) : parts.value(0));
        }
        std::free(r);
        return out;
    }

    std::optional<Window> describe(xcb_window_t w) const
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        const std::vector<xcb_atom_t> states = cardinals<xcb_atom_t>(w, m_state, XCB_ATOM_ATOM);
        const auto has = [&states](xcb_atom_t s) {
            return s != XCB_ATOM_NONE && std::find(states.begin(), states.end(), s) != states.end();
        };
        if (!viewable || has(m_hidden))
            return std::nullopt;
        const std::vector<xcb_atom_t> types = cardinals<xcb_atom_t>(w, m_type, XCB_ATOM_ATOM);
        const auto typed = [&types](xcb_atom_t t) {
            return t != XCB_ATOM_NONE && std::find(types.begin(), types.end(), t) != types.end();
        };
        if (typed(m_typeDesktop))
            return std::nullopt;

        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, w, m_root, 0, 0), nullptr);
        if (!g || !t) {
            std::free(g);
            std::free(t);
            return std::nullopt;
        }
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpr = screen ? screen->devicePixelRatio() : 1;
        Window out;
        out.bounds = QRectF(t->dst_x / dpr, t->dst_y / dpr, g->width / dpr, g->height / dpr);
        std::free(g);
        std::free(t);
        out.fullscreen = has(m_fullscreen);
        out.layer = typed(m_typeDock)                   ? dockLayer
                    : (has(m_above) && !out.fullscreen) ? aboveLayer
                                                        : normalLayer;
        const auto pid = cardinals<uint32_t>(w, m_pid, XCB_ATOM_CARDINAL);
        out.ownerPID = pid.empty() ? 0 : qint64(pid.front());
        out.ownerName = windowClass(w);
        const auto opacity = cardinals<uint32_t>(w, m_opacity, XCB_ATOM_CARDINAL);
        out.alpha = opacity.empty() ? 1.0 : double(opacity.front()) / 4294967295.0;
        return out;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
    xcb_atom_t m_activeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_state = XCB_ATOM_NONE;
    xcb_atom_t m_fullscreen = XCB_ATOM_NONE;
    xcb_atom_t m_hidden = XCB_ATOM_NONE;
    xcb_atom_t m_above = XCB_ATOM_NONE;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    xcb_atom_t m_typeDesktop = XCB_ATOM_NONE;
    xcb_atom_t m_typeDock = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> m_menuTypes;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    xcb_atom_t m_opacity = XCB_ATOM_NONE;
};

} // namespace

std::unique_ptr<WindowList> WindowList::createSystem()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::make_unique<NullWindowList>();
    return std::make_unique<X11WindowList>(x11->connection());
}
