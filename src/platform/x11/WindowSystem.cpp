#include "platform/x11/WindowSystem.h"

#include "platform/files/DesktopEntry.h"
#include "platform/kernel/AppIdentity.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/x11/EwmhRead.h"
#include "platform/x11/WindowActivation.h"
#include "platform/x11/X11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

using EwmhRead::Deadline;

// How long one reply may take before the step it belongs to gives up.
constexpr auto kReplyTime = std::chrono::milliseconds(300);

Deadline soon()
{
    return std::chrono::steady_clock::now() + kReplyTime;
}

class NullWindowSystem final : public WindowSystem
{
public:
    bool available() override { return false; }
    std::optional<QPointF> pointer() override { return std::nullopt; }
    std::optional<Window> windowAt(const QPointF&) override { return std::nullopt; }
    std::optional<QPointF> framePosition(quint32) override { return std::nullopt; }
    std::optional<QSizeF> clientSize(quint32) override { return std::nullopt; }
    bool placeFrame(quint32, const QPointF&, const std::optional<QSizeF>&) override
    {
        return false;
    }
    bool minimize(quint32) override { return false; }
    QString title(quint32) override { return {}; }
    QString appName(quint32) override { return {}; }
    QImage icon(quint32, int) override { return {}; }
    std::optional<qint64> listedPid(quint32) override { return std::nullopt; }
    bool activate(quint32) override { return false; }
};

// Reads and requests on a connection of its own, from one worker thread;
// the application's connection only for the two main-thread calls.
class X11WindowSystem final : public WindowSystem
{
public:
    X11WindowSystem() { refreshScale(); }
    ~X11WindowSystem() override
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    bool available() override
    {
        refreshScale();
        if (WaylandSession::active())
            return false;
        xcb_connection_t* c = X11::connection();
        if (!c)
            return false;
        // an EWMH manager names its check window on the root
        return X11::property(c, X11::root(c), X11::atom(c, "_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW)
                   .size() >= 4;
    }

    std::optional<QPointF> pointer() override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        const auto r = EwmhRead::reply<xcb_query_pointer_reply_t>(
            c, xcb_query_pointer(c, m_root).sequence, soon());
        settle();
        if (!r)
            return std::nullopt;
        return QPointF(r->root_x, r->root_y) / scale();
    }

    std::optional<Window> windowAt(const QPointF& point) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        const QPoint at = (point * scale()).toPoint();
        const std::vector<uint32_t> stacking =
            EwmhRead::cardinals(c, m_root, m_stacking, XCB_ATOM_WINDOW, soon());
        std::optional<Window> found;
        // bottom to top: the first from the end that holds the point is on top
        for (auto it = stacking.rbegin(); it != stacking.rend() && !found; ++it) {
            const xcb_window_t w = *it;
            const std::optional<QRect> frame = frameOf(c, w);
            if (!frame || !frame->contains(at) || !EwmhRead::viewable(c, w, soon()))
                continue;
            const std::vector<uint32_t> types =
                EwmhRead::cardinals(c, w, m_type, XCB_ATOM_ATOM, soon());
            if (std::find_first_of(types.begin(), types.end(), m_passedTypes.begin(),
                                   m_passedTypes.end()) != types.end())
                continue;
            const qint64 pid = pidOf(c, w);
            // the notch panel lets presses through to the window under it
            if (pid == QCoreApplication::applicationPid())
                continue;
            found = Window{w, pid, QPointF(frame->topLeft()) / scale()};
        }
        settle();
        return found;
    }

    std::optional<QPointF> framePosition(quint32 window) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        const std::optional<QRect> frame = frameOf(c, window);
        settle();
        if (!frame)
            return std::nullopt;
        return QPointF(frame->topLeft()) / scale();
    }

    std::optional<QSizeF> clientSize(quint32 window) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        const std::optional<QRect> inside = EwmhRead::rootGeometry(c, window, m_root, soon());
        settle();
        if (!inside)
            return std::nullopt;
        return QSizeF(inside->size()) / scale();
    }

    bool placeFrame(quint32 window, const QPointF& topLeft,
                    const std::optional<QSizeF>& size) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        if (size && !X11::rootMessage(c, window, "_NET_WM_STATE", XCB_EWMH_WM_STATE_REMOVE,
                                      m_maxVert, m_maxHorz, X11::kSourcePager))
            return false;
        const QPoint to = (topLeft * scale()).toPoint();
        // the size is the client's, as the request takes it; the frame's
        // would grow the window each time
        const QSize wide = size ? (*size * scale()).toSize() : QSize();
        uint32_t flags = uint32_t(XCB_GRAVITY_NORTH_WEST) | uint32_t(XCB_EWMH_MOVERESIZE_WINDOW_X) |
                         uint32_t(XCB_EWMH_MOVERESIZE_WINDOW_Y) |
                         (uint32_t(XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER) << 12);
        if (size)
            flags |= uint32_t(XCB_EWMH_MOVERESIZE_WINDOW_WIDTH) |
                     uint32_t(XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
        const bool sent =
            X11::rootMessage(c, window, "_NET_MOVERESIZE_WINDOW", flags, uint32_t(to.x()),
                             uint32_t(to.y()), uint32_t(wide.width()), uint32_t(wide.height()));
        return sent && settle();
    }

    bool minimize(quint32 window) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        const bool sent =
            X11::rootMessage(c, window, "WM_CHANGE_STATE", XCB_ICCCM_WM_STATE_ICONIC, 0);
        return sent && settle();
    }

    QString title(quint32 window) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return {};
        QString out = QString::fromUtf8(EwmhRead::text(c, window, m_netName, m_utf8, soon()));
        if (out.isEmpty()) {
            const auto r = EwmhRead::reply<xcb_get_property_reply_t>(
                c,
                xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024)
                    .sequence,
                soon());
            if (r && r->format == 8) {
                const QByteArray raw(static_cast<const char*>(xcb_get_property_value(r.get())),
                                     xcb_get_property_value_length(r.get()));
                out = r->type == m_utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
            }
        }
        settle();
        return out;
    }

    QString appName(quint32 window) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return {};
        QStringList ids;
        if (const qint64 pid = pidOf(c, window); pid > 0)
            ids << AppIdentity::ofProcess(qint32(pid)).app;
        QString className;
        const auto r = EwmhRead::reply<xcb_get_property_reply_t>(
            c, xcb_icccm_get_wm_class(c, window).sequence, soon());
        settle();
        xcb_icccm_get_wm_class_reply_t wmClass;
        if (r && xcb_icccm_get_wm_class_from_reply(&wmClass, r.get())) {
            className = QString::fromUtf8(wmClass.class_name);
            const QString instance = QString::fromUtf8(wmClass.instance_name);
            ids << className << className.toLower() << instance;
        }
        for (const QString& id : std::as_const(ids)) {
            if (const QString name = DesktopEntry::name(id); !name.isEmpty())
                return name;
        }
        return className;
    }

    QImage icon(quint32 window, int size) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return {};
        // icons come in several sizes, some large: up to 4 MB
        const auto r = EwmhRead::reply<xcb_get_property_reply_t>(
            c, xcb_get_property(c, 0, window, m_icon, XCB_ATOM_CARDINAL, 0, 1u << 20).sequence,
            soon());
        settle();
        xcb_ewmh_get_wm_icon_reply_t icons;
        if (!r || !xcb_ewmh_get_wm_icon_from_reply(&icons, r.get()))
            return {};
        const int want = int(std::ceil(size * scale()));
        // the smallest that is large enough, else the largest
        std::optional<xcb_ewmh_wm_icon_iterator_t> best;
        for (auto it = xcb_ewmh_get_wm_icon_iterator(&icons); it.rem;
             xcb_ewmh_get_wm_icon_next(&it)) {
            const auto side = [](const xcb_ewmh_wm_icon_iterator_t& i) {
                return int(std::min(i.width, i.height));
            };
            if (!best || (side(*best) < want ? side(it) > side(*best)
                                             : side(it) >= want && side(it) < side(*best)))
                best = it;
        }
        if (!best || !best->width || !best->height)
            return {};
        // each pixel is one ARGB cardinal, as Qt's ARGB32 holds it
        const QImage raw(reinterpret_cast<const uchar*>(best->data), int(best->width),
                         int(best->height), int(best->width * 4), QImage::Format_ARGB32);
        QImage out = raw.scaled(want, want, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        out.setDevicePixelRatio(scale());
        return out;
    }

    std::optional<qint64> listedPid(quint32 window) override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        const std::vector<uint32_t> clients =
            EwmhRead::cardinals(c, m_root, m_clients, XCB_ATOM_WINDOW, soon());
        std::optional<qint64> out;
        if (std::find(clients.begin(), clients.end(), window) != clients.end())
            out = pidOf(c, window);
        settle();
        return out;
    }

    bool activate(quint32 window) override { return WindowActivation::requestActive(window); }

private:
    double scale() const { return m_scale.load(); }

    void refreshScale()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        m_scale.store(screen ? screen->devicePixelRatio() : 1.0);
    }

    // The worker's connection, opened again after it broke or a reply came late.
    xcb_connection_t* connection()
    {
        if (m_c && xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            m_c = nullptr;
        }
        if (!m_c && (m_c = X11::connectOwn()) && !intern()) {
            xcb_disconnect(m_c);
            m_c = nullptr;
        }
        return m_c;
    }

    bool intern()
    {
        m_root = X11::root(m_c);
        return X11::atoms(m_c,
                          {{&m_stacking, "_NET_CLIENT_LIST_STACKING"},
                           {&m_clients, "_NET_CLIENT_LIST"},
                           {&m_pid, "_NET_WM_PID"},
                           {&m_type, "_NET_WM_WINDOW_TYPE"},
                           {&m_passedTypes[0], "_NET_WM_WINDOW_TYPE_DOCK"},
                           {&m_passedTypes[1], "_NET_WM_WINDOW_TYPE_DESKTOP"},
                           {&m_extents, "_NET_FRAME_EXTENTS"},
                           {&m_netName, "_NET_WM_NAME"},
                           {&m_utf8, "UTF8_STRING"},
                           {&m_icon, "_NET_WM_ICON"},
                           {&m_maxVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
                           {&m_maxHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"}},
                          [this](unsigned sequence) {
                              return EwmhRead::reply<xcb_intern_atom_reply_t>(m_c, sequence,
                                                                              soon());
                          });
    }

    // Answers nobody waited for (errors of requests without replies) are
    // let go; false when the server did not answer in time, which also drops
    // the connection so no late answer lingers.
    bool settle()
    {
        const bool answered = EwmhRead::reply<xcb_get_input_focus_reply_t>(
                                  m_c, xcb_get_input_focus(m_c).sequence, soon()) != nullptr;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            std::free(e);
        if (!answered) {
            xcb_disconnect(m_c);
            m_c = nullptr;
        }
        return answered;
    }

    qint64 pidOf(xcb_connection_t* c, xcb_window_t w)
    {
        const std::vector<uint32_t> pid =
            EwmhRead::cardinals(c, w, m_pid, XCB_ATOM_CARDINAL, soon());
        return pid.empty() ? 0 : qint64(pid.front());
    }

    // The frame in root coordinates: the client's inside grown by the
    // decorations the manager reports.
    std::optional<QRect> frameOf(xcb_connection_t* c, xcb_window_t w)
    {
        const std::optional<QRect> inside = EwmhRead::rootGeometry(c, w, m_root, soon());
        if (!inside)
            return std::nullopt;
        const std::vector<uint32_t> e =
            EwmhRead::cardinals(c, w, m_extents, XCB_ATOM_CARDINAL, soon());
        if (e.size() < 4)
            return inside;
        // left, right, top, bottom
        return inside->adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }

    xcb_connection_t* m_c = nullptr;
    std::atomic<double> m_scale = 1; // device pixels per logical pixel
    xcb_window_t m_root = 0;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
    xcb_atom_t m_clients = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    std::array<xcb_atom_t, 2> m_passedTypes{}; // docks and the desktop
    xcb_atom_t m_extents = XCB_ATOM_NONE;
    xcb_atom_t m_netName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_icon = XCB_ATOM_NONE;
    xcb_atom_t m_maxVert = XCB_ATOM_NONE;
    xcb_atom_t m_maxHorz = XCB_ATOM_NONE;
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::createSystem()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !X11::connection())
        return std::make_unique<NullWindowSystem>();
    return std::make_unique<X11WindowSystem>();
}
