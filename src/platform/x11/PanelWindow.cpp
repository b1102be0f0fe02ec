#include "platform/x11/PanelWindow.h"

#include "platform/wayland/WaylandSession.h"
#include "platform/x11/DropCatch.h"
#include "platform/x11/RootWatch.h"
#include "platform/x11/X11.h"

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
    bool coversLiveOnly() const override { return false; }
    void configure() override {}
    void setLiveShape(const QRegion&) override {}
    void setVisibleShape(const QRegion&) override {}
    bool compositing() const override { return false; }
    void raise() override {}
    DropCatch& dropCatch() override { return *m_catch; }

private:
    std::unique_ptr<DropCatch> m_catch = DropCatch::create(nullptr);
};

class X11PanelWindow final : public PanelWindow
{
public:
    X11PanelWindow(QWindow* window, xcb_connection_t* c, bool wayland)
        : m_window(window)
        , m_c(c)
        , m_wayland(wayland)
        , m_catch(DropCatch::create(window))
    {
        m_cmSelection = atom(c, "_NET_WM_CM_S0");
        m_compositing = ownerPresent();
        // a compositing manager announces itself by owning a selection; a
        // cheap look every two seconds follows it coming and going
        m_poll.setInterval(2000);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { checkCompositor(); });
        m_poll.start();
        // another window came forward: stay above it, full-screen ones too
        if (RootWatch* root = RootWatch::shared())
            QObject::connect(
                root, &RootWatch::stackingChanged, this, [this] { raise(); }, Qt::QueuedConnection);
    }

    bool available() const override { return true; }
    bool coversLiveOnly() const override { return m_wayland; }

    void configure() override { raise(); }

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
        m_catch->raise();
    }

    DropCatch& dropCatch() override { return *m_catch; }

private:
    xcb_window_t windowId() const
    {
        return m_window && m_window->handle() ? xcb_window_t(m_window->winId()) : 0;
    }

    bool ownerPresent() const
    {
        xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(
            m_c, xcb_get_selection_owner(m_c, m_cmSelection), nullptr);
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
        xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             w, 0, 0, uint32_t(rects.size()), rects.data());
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
    // XWayland under a Wayland compositor: the compositor routes the pointer by
    // the window's surface and ignores the input shape
    bool m_wayland = false;
    xcb_atom_t m_cmSelection = XCB_ATOM_NONE;
    bool m_compositing = false;
    QRegion m_input;   // takes the pointer
    QRegion m_visible; // is drawn
    QTimer m_poll;
    std::unique_ptr<DropCatch> m_catch;
};

} // namespace

std::unique_ptr<PanelWindow> PanelWindow::create(QWindow* window)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return std::make_unique<NullPanelWindow>();
    return std::make_unique<X11PanelWindow>(window, c, WaylandSession::active());
}
