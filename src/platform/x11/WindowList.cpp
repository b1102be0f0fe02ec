#include "platform/x11/WindowList.h"

#include "platform/x11/EwmhRead.h"
#include "platform/x11/RootWatch.h"
#include "platform/x11/X11.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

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
        X11::atoms(c, {{&m_stacking, "_NET_CLIENT_LIST_STACKING"},
                       {&m_activeAtom, "_NET_ACTIVE_WINDOW"},
                       {&m_state, "_NET_WM_STATE"},
                       {&m_fullscreen, "_NET_WM_STATE_FULLSCREEN"},
                       {&m_hidden, "_NET_WM_STATE_HIDDEN"},
                       {&m_above, "_NET_WM_STATE_ABOVE"},
                       {&m_type, "_NET_WM_WINDOW_TYPE"},
                       {&m_typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
                       {&m_typeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
                       {&m_menuTypes[0], "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
                       {&m_menuTypes[1], "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
                       {&m_menuTypes[2], "_NET_WM_WINDOW_TYPE_MENU"},
                       {&m_pid, "_NET_WM_PID"},
                       {&m_opacity, "_NET_WM_WINDOW_OPACITY"},
                       {&m_name, "_NET_WM_NAME"},
                       {&m_utf8, "UTF8_STRING"}});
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
            if (!EwmhRead::viewable(m_c, w))
                continue;
            for (const xcb_atom_t t : cardinals<xcb_atom_t>(w, m_type, XCB_ATOM_ATOM))
                if (std::find(m_menuTypes.begin(), m_menuTypes.end(), t) != m_menuTypes.end())
                    return true;
        }
        return false;
    }

private:
    template <typename T>
    std::vector<T> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const
    {
        const std::vector<uint32_t> raw = EwmhRead::cardinals(m_c, w, property, type);
        return std::vector<T>(raw.begin(), raw.end());
    }

    std::optional<Window> describe(xcb_window_t w) const
    {
        const bool viewable = EwmhRead::viewable(m_c, w);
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

        const std::optional<QRect> inside = EwmhRead::rootGeometry(m_c, w, m_root);
        if (!inside)
            return std::nullopt;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpr = screen ? screen->devicePixelRatio() : 1;
        Window out;
        out.bounds = QRectF(inside->x() / dpr, inside->y() / dpr, inside->width() / dpr,
                            inside->height() / dpr);
        out.fullscreen = has(m_fullscreen);
        out.layer = typed(m_typeDock)                   ? dockLayer
                    : (has(m_above) && !out.fullscreen) ? aboveLayer
                                                        : normalLayer;
        const auto pid = cardinals<uint32_t>(w, m_pid, XCB_ATOM_CARDINAL);
        out.ownerPID = pid.empty() ? 0 : qint64(pid.front());
        out.ownerName = EwmhRead::windowClass(m_c, w);
        out.number = w;
        out.title = QString::fromUtf8(EwmhRead::text(m_c, w, m_name, m_utf8));
        if (out.title.isEmpty())
            out.title =
                QString::fromLatin1(EwmhRead::text(m_c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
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
    std::array<xcb_atom_t, 3> m_menuTypes{};
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    xcb_atom_t m_opacity = XCB_ATOM_NONE;
    xcb_atom_t m_name = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

} // namespace

std::unique_ptr<WindowList> WindowList::createSystem()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::make_unique<NullWindowList>();
    return std::make_unique<X11WindowList>(x11->connection());
}
