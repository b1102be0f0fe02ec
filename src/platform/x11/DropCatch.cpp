#include "platform/x11/DropCatch.h"

#include "base/Log.h"
#include "platform/kernel/QuietNotifier.h"
#include "platform/x11/X11.h"

#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The newest XDND version spoken here.
constexpr uint32_t kXdndVersion = 5;
// How long a source may take to hand over its URL list, seconds.
constexpr double kListDeadline = 2.0;

class NullDropCatch final : public DropCatch
{
public:
    void setArea(const QRegion&) override {}
    void raise() override {}
    bool available() const override { return false; }
};

// An input-only, override-redirect window on a connection of its own, named
// a drop target by XdndAware and answering the XDND messages itself: its
// status names this window, as a source that found it expects. The window is
// made once and only mapped and unmapped, so a drop sent to it after it
// withdrew still finds it.
class X11DropCatch final : public DropCatch
{
public:
    static std::unique_ptr<X11DropCatch> open(QWindow* panel)
    {
        xcb_connection_t* c = X11::connectOwn();
        if (!c)
            return nullptr;
        return std::unique_ptr<X11DropCatch>(new X11DropCatch(panel, c));
    }

    ~X11DropCatch() override
    {
        m_notifier.reset();
        xcb_disconnect(m_c);
    }

    bool available() const override { return true; }

    void setArea(const QRegion& area) override
    {
        const QRegion native = toNative(area);
        if (native == m_area)
            return;
        m_area = native;
        if (native.isEmpty()) {
            if (m_mapped) {
                xcb_unmap_window(m_c, m_window);
                m_mapped = false;
                flush();
            }
            return;
        }
        const QRect box = native.boundingRect();
        const uint32_t geometry[] = {uint32_t(box.x()), uint32_t(box.y()), uint32_t(box.width()),
                                     uint32_t(box.height())};
        xcb_configure_window(m_c, m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : native.translated(-box.topLeft()))
            rects.push_back(
                {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             m_window, 0, 0, uint32_t(rects.size()), rects.data());
        if (!m_mapped) {
            xcb_map_window(m_c, m_window);
            m_mapped = true;
        }
        raise();
    }

    void raise() override
    {
        if (!m_mapped)
            return;
        const xcb_window_t panel = panelId();
        if (panel) {
            const uint32_t values[] = {panel, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(m_c, m_window,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        } else {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(m_c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
        flush();
    }

private:
    // The drag over the catch now.
    struct Incoming
    {
        xcb_window_t source = XCB_NONE;
        bool uriList = false;            // the source offers text/uri-list
        std::optional<QList<QUrl>> urls; // once the source handed them over
        QPointF at;                      // the last position, panel coordinates
        bool owed = false;               // a position was answered before the URLs came
        bool asked = false;              // `over` was called for this drag
        bool taken = false;              // the last answer
        bool dropping = false;           // the drop came before the URLs
    };

    X11DropCatch(QWindow* panel, xcb_connection_t* c)
        : m_panel(panel)
        , m_c(c)
    {
        m_window = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, 0, m_window, X11::root(c), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        X11::atoms(c, {{&m_aware, "XdndAware"},
                       {&m_enter, "XdndEnter"},
                       {&m_position, "XdndPosition"},
                       {&m_status, "XdndStatus"},
                       {&m_leave, "XdndLeave"},
                       {&m_drop, "XdndDrop"},
                       {&m_finished, "XdndFinished"},
                       {&m_selection, "XdndSelection"},
                       {&m_typeList, "XdndTypeList"},
                       {&m_copy, "XdndActionCopy"},
                       {&m_uriList, "text/uri-list"},
                       {&m_incr, "INCR"},
                       {&m_property, "_OMBRY_DROP_URIS"}});
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_aware, XCB_ATOM_ATOM, 32, 1,
                            &kXdndVersion);
        const char name[] = "ombry drop catch";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, sizeof name - 1, name);
        xcb_flush(c);
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(int(kListDeadline * 1000));
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            if (!m_converting)
                return;
            Log::line("[catch]", QStringLiteral("the drag source did not hand over its files"));
            ++m_stale; // its late answer is not this one
            listed(XCB_NONE);
        });
        m_notifier = std::make_unique<QuietNotifier>(xcb_get_file_descriptor(c));
        connect(m_notifier.get(), &QuietNotifier::activated, this, [this] { drain(); });
    }

    xcb_window_t panelId() const
    {
        return m_panel && m_panel->handle() ? xcb_window_t(m_panel->winId()) : 0;
    }

    double dpr() const { return m_panel ? m_panel->devicePixelRatio() : 1; }
    QPoint origin() const { return m_panel ? m_panel->position() : QPoint(); }

    QRegion toNative(const QRegion& area) const
    {
        const double k = dpr();
        QRegion out;
        for (const QRect& r : area.translated(origin()))
            out += QRect(QPoint(int(r.x() * k), int(r.y() * k)),
                         QSize(int(r.width() * k), int(r.height() * k)));
        return out;
    }

    QPointF toPanel(uint32_t rootXY) const
    {
        const QPointF native(double(rootXY >> 16), double(rootXY & 0xffff));
        return native / dpr() - QPointF(origin());
    }

    // A flush outside the drain may read events into the connection's queue,
    // where the socket notifier no longer sees them: a drain follows.
    void flush()
    {
        xcb_flush(m_c);
        QMetaObject::invokeMethod(
            this, [this] { drain(); }, Qt::QueuedConnection);
    }

    void drain()
    {
        if (!X11::drainEvents(m_c, [this](const xcb_generic_event_t* ev) { take(ev); })) {
            m_notifier->setEnabled(false);
            Log::line("[catch]", QStringLiteral("the X connection of the drop catch broke"));
        }
    }

    void take(const xcb_generic_event_t* ev)
    {
        const uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(ev);
            if (e->window != m_window || e->format != 32)
                return;
            if (e->type == m_enter)
                enter(*e);
            else if (e->data.data32[0] != m_in.source || m_in.source == XCB_NONE)
                return; // a late message of a drag that is over
            else if (e->type == m_position)
                position(*e);
            else if (e->type == m_leave)
                leave();
            else if (e->type == m_drop)
                drop();
        } else if (type == XCB_SELECTION_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(ev);
            if (e->requestor == m_window && e->selection == m_selection)
                converted(e->property);
        }
    }

    void enter(const xcb_client_message_event_t& e)
    {
        if (m_in.source != XCB_NONE)
            leave();
        if ((e.data.data32[1] >> 24) > kXdndVersion)
            return; // a newer protocol than this one: not a drag for us
        m_in = Incoming{.source = e.data.data32[0]};
        std::vector<xcb_atom_t> types;
        if (e.data.data32[1] & 1) {
            const QByteArray list = X11::property(m_c, m_in.source, m_typeList, XCB_ATOM_ATOM);
            types.resize(size_t(list.size()) / sizeof(xcb_atom_t));
            std::memcpy(types.data(), list.constData(), types.size() * sizeof(xcb_atom_t));
        } else {
            types.assign(e.data.data32 + 2, e.data.data32 + 5);
        }
        m_in.uriList = std::find(types.begin(), types.end(), m_uriList) != types.end();
        Log::line("[catch]", QStringLiteral("a drag enters, %1")
                                 .arg(m_in.uriList ? QStringLiteral("with files")
                                                   : QStringLiteral("without files")));
    }

    void position(const xcb_client_message_event_t& e)
    {
        m_in.at = toPanel(e.data.data32[2]);
        if (!m_in.uriList) {
            status(false);
            return;
        }
        if (m_in.urls) {
            answer();
            return;
        }
        if (!m_converting)
            ask(e.data.data32[3]);
        // taken until its files say otherwise: a drop that comes first waits
        // for them, and a source that is answered at once never drops on
        // nothing because the answer was late
        m_in.owed = true;
        status(true);
    }

    // The URL list, asked with the position's time stamp: the source then
    // knows the request for one of its present drag.
    void ask(xcb_timestamp_t time)
    {
        m_converting = true;
        xcb_convert_selection(m_c, m_window, m_selection, m_uriList, m_property,
                              time ? time : XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_deadline.start();
    }

    // Whether the drag is taken where it is now, asked once its URLs are known.
    void weigh()
    {
        m_in.owed = false;
        m_in.taken = false;
        if (!m_in.urls->isEmpty() && over) {
            m_in.asked = true;
            m_in.taken = over(Drag{m_in.at, *m_in.urls});
        }
    }

    void answer()
    {
        weigh();
        status(m_in.taken);
    }

    void leave()
    {
        const bool asked = m_in.asked;
        forget();
        if (asked && left)
            left();
    }

    void drop()
    {
        if (m_in.uriList && !m_in.urls) {
            m_in.dropping = true; // landed when the list comes
            return;
        }
        land();
    }

    void land()
    {
        bool ok = false;
        if (m_in.taken && dropped)
            ok = dropped(Drag{m_in.at, *m_in.urls});
        else if (m_in.asked && left)
            left();
        Log::line("[catch]",
                  ok ? QStringLiteral("the drop is taken") : QStringLiteral("the drop is refused"));
        finished(ok);
        forget();
    }

    void converted(xcb_atom_t property)
    {
        if (m_stale > 0) {
            --m_stale; // the answer of a conversion given up
            return;
        }
        listed(property);
    }

    void listed(xcb_atom_t property)
    {
        if (!m_converting)
            return;
        m_converting = false;
        m_deadline.stop();
        QList<QUrl> urls;
        if (property != XCB_NONE) {
            const auto r = X11::reply(xcb_get_property_reply(
                m_c,
                xcb_get_property(m_c, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr));
            if (r && r->type == m_incr) {
                Log::line("[catch]", QStringLiteral("the drag's file list is too long to take"));
            } else if (r && r->format == 8) {
                QMimeData data;
                data.setData(QStringLiteral("text/uri-list"),
                             QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                                        xcb_get_property_value_length(r.get())));
                urls = data.urls();
            }
        }
        if (m_in.source == XCB_NONE)
            return; // the drag left before its list came
        m_in.urls = urls;
        if (m_in.dropping) {
            weigh();
            land();
        } else if (m_in.owed) {
            answer();
        }
    }

    void forget()
    {
        m_in = Incoming{};
        // an answer still on its way is dropped when it comes
        if (m_converting)
            ++m_stale;
        m_converting = false;
        m_deadline.stop();
    }

    void status(bool take)
    {
        // bit 2: send every position, the answer may change anywhere
        send(m_status, (take ? 1u : 0u) | 2u, 0, 0, take ? m_copy : XCB_NONE);
    }

    void finished(bool ok) { send(m_finished, ok ? 1u : 0u, ok ? m_copy : XCB_NONE, 0, 0); }

    void send(xcb_atom_t type, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        X11::clientMessage(m_c, m_in.source, XCB_EVENT_MASK_NO_EVENT, m_in.source, type,
                           {m_window, a, b, c, d});
        xcb_flush(m_c);
    }

    QPointer<QWindow> m_panel;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    bool m_mapped = false;
    QRegion m_area; // native pixels, root coordinates
    xcb_atom_t m_aware = 0, m_enter = 0, m_position = 0, m_status = 0, m_leave = 0, m_drop = 0,
               m_finished = 0, m_selection = 0, m_typeList = 0, m_copy = 0, m_uriList = 0,
               m_incr = 0, m_property = 0;
    Incoming m_in;
    bool m_converting = false; // the URL list was asked for and has not come
    int m_stale = 0;           // answers still to come for conversions given up
    QTimer m_deadline;
    std::unique_ptr<QuietNotifier> m_notifier;
};

} // namespace

std::unique_ptr<DropCatch> DropCatch::create(QWindow* panel)
{
    if (panel && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto x = X11DropCatch::open(panel))
            return x;
    }
    return std::make_unique<NullDropCatch>();
}
