#include "platform/PanelWindow.h"

#include "platform/X11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using X11::atom;

class NullPanelWindow final : public PanelWindow
{
public:
    bool available() const override { return false; }
    void configure() override {}
    void setLiveShape(const QRegion&) override {}
    void setVisibleShape(const QRegion&) override {}
    bool compositing() const override { return false; }
    void raise() override {}
};

class X11PanelWindow final : public PanelWindow, public QAbstractNativeEventFilter
{
public:
    X11PanelWindow(QWindow* window, xcb_connection_t* c)
        : m_window(window)
        , m_c(c)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_root = screen->root;
        m_cmSelection = atom(c, "_NET_WM_CM_S0");
        m_stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
        m_active = atom(c, "_NET_ACTIVE_WINDOW");
        m_compositing = ownerPresent();
        // a compositing manager announces itself by owning a selection; a
        // cheap look every two seconds follows it coming and going
        m_poll.setInterval(2000);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { checkCompositor(); });
        m_poll.start();
        qGuiApp->installNativeEventFilter(this);
    }

    ~X11PanelWindow() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool available() const override { return true; }

    void configure() override
    {
        watchRoot();
        raise();
    }

    void setLiveShape(const QRegion& region) override
    {
        if (region == m_input)
            return;
        m_input = region;
        applyInput();
    }

    void setVisibleShape(const QRegion& region) override
    {
        if (region == m_visible)
            return;
        m_visible = region;
        if (!m_compositing)
            applyBounding();
    }

    bool compositing() const override { return m_compositing; }

    void raise() override
    {
        const xcb_window_t w = windowId();
        if (!w)
            return;
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        // another window came forward: stay above it, full-screen ones too
        if (pn->window == m_root && (pn->atom == m_stacking || pn->atom == m_active))
            QTimer::singleShot(0, this, [this] { raise(); });
        return false;
    }

private:
    xcb_window_t windowId() const
    {
        return m_window && m_window->handle() ? xcb_window_t(m_window->winId()) : 0;
    }

    bool ownerPresent() const
    {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_cmSelection), nullptr);
        const bool present = r && r->owner != XCB_NONE;
        std::free(r);
        return present;
    }

    void checkCompositor()
    {
        const bool now = ownerPresent();
        if (now == m_compositing)
            return;
        m_compositing = now;
        applyShapes();
        emit compositingChanged(now);
    }

    // Adds property changes of the root window to what this client already
    // selects there, leaving the toolkit's own selection in place.
    void watchRoot()
    {
        xcb_get_window_attributes_reply_t* r =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_root), nullptr);
        const uint32_t mask = (r ? r->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(r);
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    }

    std::vector<xcb_rectangle_t> rectangles(const QRegion& region) const
    {
        const double dpr = m_window ? m_window->devicePixelRatio() : 1;
        std::vector<xcb_rectangle_t> out;
        for (const QRect& r : region) {
            out.push_back({int16_t(r.x() * dpr), int16_t(r.y() * dpr), uint16_t(r.width() * dpr),
                           uint16_t(r.height() * dpr)});
        }
        return out;
    }

    void applyShapes()
    {
        applyInput();
        applyBounding();
    }

    void applyInput()
    {
        const xcb_window_t w = windowId();
        if (!w)
            return;
        const std::vector<xcb_rectangle_t> rects = rectangles(m_input);
        xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0,
                             0, uint32_t(rects.size()), rects.data());
        xcb_flush(m_c);
    }

    void applyBounding()
    {
        const xcb_window_t w = windowId();
        if (!w)
            return;
        if (m_compositing) {
            xcb_shape_mask(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, w, 0, 0, XCB_NONE);
        } else {
            // without blending, clear pixels would show black: show the drawn shape alone
            const std::vector<xcb_rectangle_t> rects = rectangles(m_visible);
            xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                 XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, uint32_t(rects.size()),
                                 rects.data());
        }
        xcb_flush(m_c);
    }

    QPointer<QWindow> m_window;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_cmSelection = XCB_ATOM_NONE;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    bool m_compositing = false;
    QRegion m_input;     // takes the pointer
    QRegion m_visible;   // is drawn
    QTimer m_poll;
};

} // namespace

std::unique_ptr<PanelWindow> PanelWindow::create(QWindow* window)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return std::make_unique<NullPanelWindow>();
    return std::make_unique<X11PanelWindow>(window, c);
}
