#include "platform/ScreenCapture.h"

#include "platform/BusNameOwner.h"
#include "platform/X11.h"
#include "platform/wayland/WaylandSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace {

constexpr int kPortalTimeoutMs = 30000; // the portal may ask the compositor to draw first
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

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
    Q_OBJECT
public:
    PortalShot(QDBusConnection bus, const QRect& area,
               std::function<void(std::optional<QImage>)> done, QObject* parent)
        : QObject(parent)
        , m_bus(std::move(bus))
        , m_owner(m_bus, kPortal, this)
        , m_area(area)
        , m_done(std::move(done))
    {
        QTimer::singleShot(kPortalTimeoutMs, this, [this] { finish(std::nullopt); });
        m_token = QStringLiteral("ombry") + QUuid::createUuid().toString(QUuid::Id128);
        // the request's path is known before the call, so no answer is missed
        QString sender = m_bus.baseService().mid(1);
        sender.replace(u'.', u'_');
        follow(kPortalPath + QStringLiteral("/request/") + sender + u'/' + m_token);
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
            QStringLiteral("Screenshot"));
        call << QString() // no parent window
             << QVariantMap{{QStringLiteral("handle_token"), m_token},
                            {QStringLiteral("interactive"), false}};
        auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    const QDBusPendingReply<QDBusObjectPath> reply = *w;
                    w->deleteLater();
                    if (!reply.isValid()) {
                        finish(std::nullopt);
                        return;
                    }
                    // an older portal answers on a path of its own choosing
                    if (reply.value().path() != m_path)
                        follow(reply.value().path());
                });
    }

private slots:
    void response(const QDBusMessage& message)
    {
        // only the portal itself may answer, and only on this request's path
        if (!m_owner.owns(message.service()) || message.path() != m_path ||
            message.arguments().size() < 2)
            return;
        const uint code = message.arguments().at(0).toUInt();
        const QVariant raw = message.arguments().at(1);
        const QVariantMap results = raw.userType() == qMetaTypeId<QDBusArgument>()
                                        ? qdbus_cast<QVariantMap>(raw.value<QDBusArgument>())
                                        : raw.toMap();
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (code != 0 || !uri.isLocalFile()) {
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

private:
    void follow(const QString& path)
    {
        if (!m_path.isEmpty())
            m_bus.disconnect(QString(), m_path, QStringLiteral("org.freedesktop.portal.Request"),
                             QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
        m_path = path;
        m_bus.connect(QString(), m_path, QStringLiteral("org.freedesktop.portal.Request"),
                      QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
    }

    void finish(std::optional<QImage> image)
    {
        if (!m_done)
            return;
        std::exchange(m_done, {})(std::move(image));
        deleteLater();
    }

    QDBusConnection m_bus;
    BusNameOwner m_owner;
    QRect m_area;
    std::function<void(std::optional<QImage>)> m_done;
    QString m_token;
    QString m_path;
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

#include "ScreenCapture.moc"
