#include "platform/x11/DisplayServer.h"

#include "platform/kernel/QuietNotifier.h"
#include "platform/x11/X11.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace DisplayServer {
namespace {

using X11::connection;
using X11::reply;

xcb_window_t rootWindow(xcb_connection_t* c)
{
    return X11::root(c);
}

QByteArray edidOf(xcb_connection_t* c, xcb_randr_output_t output)
{
    const xcb_atom_t edid = X11::atom(c, "EDID");
    if (edid == XCB_ATOM_NONE)
        return {};
    // 32 words: more than a base block and one extension
    auto prop = reply(xcb_randr_get_output_property_reply(
        c, xcb_randr_get_output_property(c, output, edid, XCB_ATOM_ANY, 0, 256, 0, 0), nullptr));
    if (!prop || prop->format != 8)
        return {};
    const auto* data =
        reinterpret_cast<const char*>(xcb_randr_get_output_property_data(prop.get()));
    return QByteArray(data, xcb_randr_get_output_property_data_length(prop.get()));
}

// Its own connection, so that the toolkit's event queue never sees or loses
// the notices.
class OutputWatch final : public QObject
{
public:
    OutputWatch(xcb_connection_t* c, uint8_t firstEvent, std::function<void()> changed)
        : m_c(c)
        , m_firstEvent(firstEvent)
        , m_changed(std::move(changed))
    {
        m_notifier = new QuietNotifier(xcb_get_file_descriptor(c), this);
        connect(m_notifier, &QuietNotifier::activated, this, &OutputWatch::drain);
    }
    ~OutputWatch() override
    {
        delete m_notifier; // before its socket closes
        xcb_disconnect(m_c);
    }

private:
    void drain()
    {
        bool heard = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == m_firstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                type == m_firstEvent + XCB_RANDR_NOTIFY)
                heard = true;
            std::free(e);
        }
        if (xcb_connection_has_error(m_c))
            m_notifier->setEnabled(false);
        // one call per notice would only repeat the same read
        if (heard && m_changed)
            m_changed();
    }

    xcb_connection_t* m_c;
    uint8_t m_firstEvent;
    std::function<void()> m_changed;
    QuietNotifier* m_notifier = nullptr; // a child
};

} // namespace

std::vector<Output> activeOutputs()
{
    std::vector<Output> out;
    xcb_connection_t* c = connection();
    if (!c)
        return out;
    auto res = reply(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, rootWindow(c)), nullptr));
    if (!res)
        return out;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(res.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(res.get());
    for (int i = 0; i < count; ++i) {
        auto info = reply(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], res->config_timestamp), nullptr));
        if (!info || info->crtc == XCB_NONE || info->connection != XCB_RANDR_CONNECTION_CONNECTED)
            continue;
        auto crtc = reply(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, info->crtc, res->config_timestamp), nullptr));
        if (!crtc || crtc->mode == XCB_NONE)
            continue;
        const auto* name =
            reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
        const int length = xcb_randr_get_output_info_name_length(info.get());
        out.push_back({.id = outputs[i],
                       .connector = QString::fromUtf8(name, length),
                       .crtc = info->crtc,
                       .geometry = QRect(crtc->x, crtc->y, crtc->width, crtc->height),
                       .edid = edidOf(c, outputs[i]),
                       .widthMM = info->mm_width});
    }
    return out;
}

std::unique_ptr<QObject> watchOutputs(std::function<void()> changed)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    const xcb_window_t root = rootWindow(c);
    if (!ext || !ext->present || !root) {
        xcb_disconnect(c);
        return nullptr;
    }
    // the version must be asked before the server sends RandR 1.2 notices
    auto version =
        reply(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_randr_select_input(c, root,
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    xcb_flush(c);
    return std::make_unique<OutputWatch>(c, ext->first_event, std::move(changed));
}

bool isBuiltinConnector(const QString& connector)
{
    return connector.startsWith(QLatin1String("eDP")) ||
           connector.startsWith(QLatin1String("LVDS")) ||
           connector.startsWith(QLatin1String("DSI"));
}

std::optional<quint32> outputId(const QString& connector)
{
    xcb_connection_t* c = connection();
    if (!c || connector.isEmpty())
        return std::nullopt;
    const xcb_window_t root = rootWindow(c);
    auto res = reply(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!res)
        return std::nullopt;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(res.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(res.get());
    const QByteArray wanted = connector.toUtf8();
    for (int i = 0; i < count; ++i) {
        auto info = reply(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], res->config_timestamp), nullptr));
        if (!info)
            continue;
        const auto* name =
            reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
        const int length = xcb_randr_get_output_info_name_length(info.get());
        if (QByteArray(name, length) == wanted)
            return outputs[i];
    }
    return std::nullopt;
}

std::optional<QRectF> windowFrame(quint32 window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0)
        return std::nullopt;
    auto geo = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geo)
        return std::nullopt;
    auto pos = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootWindow(c), 0, 0), nullptr));
    if (!pos)
        return std::nullopt;
    const double dpr = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1;
    return QRectF(pos->dst_x / dpr, pos->dst_y / dpr, geo->width / dpr, geo->height / dpr);
}

std::optional<bool> lidClosed()
{
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    auto msg = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    msg << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("LidClosed");
    msg.setAutoStartService(false);
    const QDBusMessage answer = bus.call(msg, QDBus::Block, 300);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return std::nullopt;
    const QVariant v = answer.arguments().constFirst().value<QDBusVariant>().variant();
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

} // namespace DisplayServer
