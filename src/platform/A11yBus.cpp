#include "platform/A11yBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
constexpr int kTimeoutMs = 600; // a missing launcher must not stall the tap

// One call with a bounded wait; no introspection round trip.
QVariant call(const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    message.setArguments(args);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(message, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

} // namespace

namespace A11yBus {

bool enabled()
{
    const QVariant value =
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    return value.value<QDBusVariant>().variant().toBool();
}

QString address()
{
    return call(kService, QStringLiteral("GetAddress"), {}).toString();
}

} // namespace A11yBus
