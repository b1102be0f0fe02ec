#include "platform/x11/ScreenCapture.h"

#include "platform/dbus/BusNameOwner.h"
#include "platform/dbus/PortalRequest.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/x11/X11.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace {

constexpr int kPortalTimeoutMs = 30000; // the portal may ask the compositor to draw first

// The pixels of a ZPixmap reply of 24 or 32 bits depth; none for any other.
std::optional<QImage> fromReply(const xcb_get_image_reply_t* r, int width, int height)
{
    if (!r || (r->depth != 24 && r->depth != 32) || width <= 0 || height <= 0)
        return std::nullopt;
    const int length = xcb_get_image_data_length(r);
    if (length < width * height * 4)
        return std::nullopt;
    const QImage view(xcb_get_image_data(r), width, height, width * 4, QImage::Format_RGB32);
    return view.copy();
}

std::optional<QImage> getImage(xcb_connection_t* c, xcb_drawable_t d, const QRect& area)
{
    auto r = X11::reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    return fromReply(r.get(), area.width(), area.height());
}

// Whether a compositing manager holds the screen's selection.
bool composited(xcb_connection_t* c)
{
    const xcb_atom_t selection = X11::atom(c, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    auto r = X11::reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return r && r->owner != XCB_NONE;
}

// The child of the root that holds `w`: the frame the window manager put it in.
xcb_window_t topLevel(xcb_connection_t* c, xcb_window_t w)
{
    for (int depth = 0; depth < 64; ++depth) {
        auto tree = X11::reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree)
            return XCB_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            return w;
        w = tree->parent;
    }
    return XCB_NONE;
}

// Screen pictures through the desktop portal, for Wayland sessions, where
// the root window is black wherever native clients draw.
class PortalShot final : public QObject
{
public:
    PortalShot(const QDBusConnection& bus, const QRect& area,
               std::function<void(std::optional<QImage>)> done, QObject* parent)
        : QObject(parent)
        , m_owner(bus, PortalRequest::service, this)
        , m_area(area)
        , m_done(std::move(done))
    {
        QTimer::singleShot(kPortalTimeoutMs, this, [this] { finish(std::nullopt); });
        const QString token = PortalRequest::token();
        QDBusMessage call = QDBusMessage::createMethodCall(
            PortalRequest::service, PortalRequest::path,
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
        call << QString() // no parent window
             << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("interactive"), false}};
        new PortalRequest(
            bus, m_owner, call, token, [this](const PortalRequest::Answer& a) { answered(a); },
            this);
    }

private:
    void answered(const PortalRequest::Answer& answer)
    {
        const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
        if (!answer.error.isEmpty() || answer.code != 0 || !uri.isLocalFile()) {
            finish(std::nullopt);
            return;
        }
        const QString file = uri.toLocalFile();
        QImage shot(file);
        QFile::remove(file);
        if (shot.isNull()) {
            finish(std::nullopt);
            return;
        }
        const double scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
        const QRect device(QPoint(int(m_area.x() * scale), int(m_area.y() * scale)),
                           QSize(int(m_area.width() * scale), int(m_area.height() * scale)));
        const QRect part = device.intersected(shot.rect());
        finish(part.isEmpty() ? std::nullopt : std::optional<QImage>(shot.copy(part)));
    }

    void finish(std::optional<QImage> image)
    {
        if (!m_done)
            return;
        std::exchange(m_done, {})(std::move(image));
        deleteLater();
    }

    BusNameOwner m_owner;
    QRect m_area;
    std::function<void(std::optional<QImage>)> m_done;
};

class NullCapture final : public ScreenCapture
{
public:
    bool available() const override { return false; }
    std::optional<QImage> window(quint32) override { return std::nullopt; }
    void screen(const QRect&, std::function<void(std::optional<QImage>)> done) override
    {
        done(std::nullopt);
    }
};

class X11Capture final : public ScreenCapture
{
public:
    X11Capture(xcb_connection_t* c, bool wayland)
        : m_c(c)
        , m_wayland(wayland)
    {}

    bool available() const override { return true; }

    std::optional<QImage> window(quint32 id) override
    {
        // read afresh each time: the window may have moved, resized or gone
        auto geometry = X11::reply(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, id), nullptr));
        if (!geometry || geometry->width == 0 || geometry->height == 0)
            return std::nullopt;
        const QSize size(geometry->width, geometry->height);
        if (composited(m_c)) {
            // the compositor keeps the frame's pixels whole, covered or not
            const xcb_window_t frame = topLevel(m_c, id);
            auto at = X11::reply(xcb_translate_coordinates_reply(
                m_c, xcb_translate_coordinates(m_c, id, frame, 0, 0), nullptr));
            if (frame != XCB_NONE && at) {
                const xcb_pixmap_t pixmap = xcb_generate_id(m_c);
                const xcb_void_cookie_t named =
                    xcb_composite_name_window_pixmap_checked(m_c, frame, pixmap);
                if (!X11::reply(xcb_request_check(m_c, named))) {
                    std::optional<QImage> image =
                        getImage(m_c, pixmap, QRect(QPoint(at->dst_x, at->dst_y), size));
                    xcb_free_pixmap(m_c, pixmap);
                    xcb_flush(m_c);
                    if (image)
                        return image;
                }
            }
        }
        return getImage(m_c, id, QRect(QPoint(0, 0), size));
    }

    void screen(const QRect& rect, std::function<void(std::optional<QImage>)> done) override
    {
        if (m_wayland) {
            portalScreen(QDBusConnection::sessionBus(), rect, std::move(done), this);
            return;
        }
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const double scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
        const QRect device(QPoint(int(rect.x() * scale), int(rect.y() * scale)),
                           QSize(int(rect.width() * scale), int(rect.height() * scale)));
        const QRect area = device.intersected(QRect(0, 0, s->width_in_pixels, s->height_in_pixels));
        done(area.isEmpty() ? std::nullopt : getImage(m_c, s->root, area));
    }

private:
    xcb_connection_t* m_c;
    bool m_wayland;
};

} // namespace

void ScreenCapture::portalScreen(const QDBusConnection& bus, const QRect& rect,
                                 std::function<void(std::optional<QImage>)> done, QObject* parent)
{
    new PortalShot(bus, rect, std::move(done), parent);
}

std::unique_ptr<ScreenCapture> ScreenCapture::createSystem()
{
    xcb_connection_t* c = X11::connection();
    if (!c)
        return std::make_unique<NullCapture>();
    return std::make_unique<X11Capture>(c, WaylandSession::active());
}

ScreenCapture& ScreenCapture::shared()
{
    static QPointer<ScreenCapture> one;
    if (!one) {
        one = createSystem().release();
        one->setParent(QCoreApplication::instance());
    }
    return *one;
}
