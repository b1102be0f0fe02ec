#include "platform/DisplayServer.h"

#include "platform/X11.h"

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

} // namespace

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
