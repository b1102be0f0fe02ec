#include "platform/x11/PointerWatch.h"

#include "base/Log.h"
#include "platform/kernel/QuietNotifier.h"
#include "platform/x11/X11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Polls the cursor: positions only, at about 60 Hz while it moves.
class PollPointerWatch final : public PointerWatch
{
public:
    PollPointerWatch()
    {
        m_last = QCursor::pos();
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QPointF p = QCursor::pos();
            if (p == m_last)
                return;
            const double dy = p.y() - m_last.y();
            m_last = p;
            emit changed(Change::moved, p, dy);
        });
        m_timer.start();
    }

    QPointF position() const override { return QCursor::pos(); }
    int pressedButtons() const override { return int(QGuiApplication::mouseButtons()); }
    QString backend() const override { return QStringLiteral("poll"); }

private:
    QTimer m_timer;
    QPointF m_last;
};

double fixed3232(const xcb_input_fp3232_t& v)
{
    return double(v.integral) + double(v.frac) / 4294967296.0;
}

// XInput2 raw motion and buttons, on a connection of its own so that the
// toolkit's event handling never sees them. Raw events carry no position:
// the position and buttons are asked for once per batch of events. A warp of
// the pointer by a program is no device motion and is not seen.
class XInputPointerWatch final : public PointerWatch
{
public:
    static std::unique_ptr<XInputPointerWatch> open()
    {
        xcb_connection_t* c = X11::connectOwn();
        if (!c)
            return nullptr;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
        if (!ext || !ext->present) {
            xcb_disconnect(c);
            return nullptr;
        }
        xcb_input_xi_query_version_reply_t* version =
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        // from 2.1 on, raw events keep coming while another client grabs the
        // pointer (a press on a window grabs it until the release)
        const bool ok = version && version->major_version >= 2;
        std::free(version);
        if (!ok) {
            xcb_disconnect(c);
            return nullptr;
        }
        return std::unique_ptr<XInputPointerWatch>(new XInputPointerWatch(c, ext->major_opcode));
    }

    ~XInputPointerWatch() override
    {
        delete m_notifier;
        xcb_disconnect(m_c);
    }

    QPointF position() const override
    {
        const auto p = query();
        return p ? p->first : QCursor::pos();
    }

    int pressedButtons() const override
    {
        const auto p = query();
        return p ? p->second : 0;
    }

    QString backend() const override { return QStringLiteral("xinput2"); }

private:
    XInputPointerWatch(xcb_connection_t* c, uint8_t opcode)
        : m_c(c)
        , m_opcode(opcode)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        struct
        {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } mask{{XCB_INPUT_DEVICE_ALL, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                   XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
        xcb_input_xi_select_events(m_c, m_root, 1, &mask.head);
        xcb_flush(m_c);
        m_notifier = new QuietNotifier(xcb_get_file_descriptor(m_c));
        connect(m_notifier, &QuietNotifier::activated, this, [this] { drain(); });
        if (const auto p = query())
            m_left = p->second & Qt::LeftButton;
    }

    // Position (logical pixels) and Qt button bits.
    std::optional<std::pair<QPointF, int>> query() const
    {
        xcb_query_pointer_reply_t* r =
            xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
        if (!r)
            return std::nullopt;
        int buttons = 0;
        if (r->mask & XCB_BUTTON_MASK_1)
            buttons |= Qt::LeftButton;
        if (r->mask & XCB_BUTTON_MASK_2)
            buttons |= Qt::MiddleButton;
        if (r->mask & XCB_BUTTON_MASK_3)
            buttons |= Qt::RightButton;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpr = screen ? screen->devicePixelRatio() : 1;
        const QPointF p(r->root_x / dpr, r->root_y / dpr);
        std::free(r);
        if (!m_draining) // events that came with the reply wait in xcb's queue
            QTimer::singleShot(0, const_cast<XInputPointerWatch*>(this),
                               [this] { const_cast<XInputPointerWatch*>(this)->drain(); });
        return std::make_pair(p, buttons);
    }

    // Replies read from the socket may bring events along, which xcb then
    // keeps in its queue where the socket notifier never sees them: every
    // batch goes on until that queue is empty too.
    void drain()
    {
        m_draining = true;
        while (drainBatch()) {
        }
        m_draining = false;
    }

    bool drainBatch()
    {
        bool moved = false;
        double dy = 0;
        std::vector<Change> buttons; // in the order they happened
        bool first = true;
        while (xcb_generic_event_t* ev =
                   first ? xcb_poll_for_event(m_c) : xcb_poll_for_queued_event(m_c)) {
            first = false;
            const auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(ev);
            if ((ev->response_type & 0x7f) == XCB_GE_GENERIC && raw->extension == m_opcode &&
                fresh(*raw)) {
                switch (raw->event_type) {
                case XCB_INPUT_RAW_MOTION:
                    // motion after a button change belongs after it
                    if (buttons.empty()) {
                        moved = true;
                        dy += rawDy(raw);
                    }
                    break;
                case XCB_INPUT_RAW_BUTTON_PRESS:
                case XCB_INPUT_RAW_BUTTON_RELEASE:
                    if (raw->detail == 1)
                        buttons.push_back(raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS
                                              ? Change::leftDown
                                              : Change::leftUp);
                    break;
                default:
                    break;
                }
            }
            std::free(ev);
        }
        if (xcb_connection_has_error(m_c)) {
            m_notifier->setEnabled(false);
            Log::line("[pointer]", QStringLiteral("the X connection of the pointer watch broke"));
            return false;
        }
        if (!moved && buttons.empty())
            return false;
        const auto at = query();
        if (!at)
            return false;
        if (moved)
            emit changed(Change::moved, at->first, dy);
        for (const Change c : buttons)
            report(c, at->first);
        // the server's word on the button wins over events that went missing
        const bool held = at->second & Qt::LeftButton;
        if (held != m_left)
            report(held ? Change::leftDown : Change::leftUp, at->first);
        return true;
    }

    void report(Change change, const QPointF& at)
    {
        const bool down = change == Change::leftDown;
        if (down == m_left)
            return;
        m_left = down;
        emit changed(change, at, 0);
    }

    // A server may report one event for the physical device and again for
    // the master device it drives: the copies share type, detail and time.
    bool fresh(const xcb_input_raw_button_press_event_t& e)
    {
        const Seen seen{e.event_type, e.detail, e.time};
        if (seen == m_seen)
            return false;
        m_seen = seen;
        return true;
    }

    // The y valuator (axis 1) of a raw motion, device units after acceleration.
    static double rawDy(const xcb_input_raw_motion_event_t* ev)
    {
        const int words = ev->valuators_len;
        const uint32_t* mask = xcb_input_raw_button_press_valuator_mask(ev);
        const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues(ev);
        int index = 0;
        for (int axis = 0; axis < words * 32; ++axis) {
            if (!(mask[axis / 32] & (1u << (axis % 32))))
                continue;
            if (axis == 1)
                return fixed3232(values[index]);
            ++index;
        }
        return 0;
    }

    xcb_connection_t* m_c = nullptr;
    uint8_t m_opcode = 0; // the X Input extension's major opcode
    struct Seen
    {
        uint16_t type = 0;
        uint32_t detail = 0;
        uint32_t time = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen m_seen;         // the last raw event taken
    bool m_left = false; // the left button as last reported
    bool m_draining = false;
    xcb_window_t m_root = 0;
    QuietNotifier* m_notifier = nullptr;
};

class NullPointerWatch final : public PointerWatch
{
public:
    QPointF position() const override { return {}; }
    int pressedButtons() const override { return 0; }
    QString backend() const override { return QStringLiteral("unavailable"); }
};

} // namespace

namespace {

std::unique_ptr<PointerWatch> made()
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto x = XInputPointerWatch::open())
            return x;
    }
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return std::make_unique<NullPointerWatch>();
    return std::make_unique<PollPointerWatch>();
}

// What one watch of the whole process sees: a connection of each watch's own
// would be one more X connection for the server to keep and for the process
// to read the same events from.
class SharedPointerWatch final : public PointerWatch
{
public:
    explicit SharedPointerWatch(PointerWatch& source)
        : m_source(source)
    {
        connect(&source, &PointerWatch::changed, this, &PointerWatch::changed);
    }
    QPointF position() const override { return m_source.position(); }
    int pressedButtons() const override { return m_source.pressedButtons(); }
    QString backend() const override { return m_source.backend(); }

private:
    PointerWatch& m_source;
};

} // namespace

std::unique_ptr<PointerWatch> PointerWatch::createSystem()
{
    static PointerWatch* const source = made().release(); // lives as long as the process
    return std::make_unique<SharedPointerWatch>(*source);
}
