#include "platform/dbus/A11yBus.h"

#include "platform/dbus/BusAsk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
constexpr int kTimeoutMs = 600; // a missing launcher must not stall the tap

QDBusMessage request(const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    message.setArguments(args);
    return message;
}

QDBusMessage askSwitch()
{
    return request(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                   {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
}

QVariant answer(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

bool switchIn(const QDBusMessage& reply)
{
    return answer(reply).value<QDBusVariant>().variant().toBool();
}

// One call with a bounded wait; no introspection round trip.
QVariant call(const QDBusMessage& message)
{
    return answer(QDBusConnection::sessionBus().call(message, QDBus::Block, kTimeoutMs));
}

} // namespace

namespace A11yBus {

bool enabled()
{
    return switchIn(QDBusConnection::sessionBus().call(askSwitch(), QDBus::Block, kTimeoutMs));
}

void enabled(const QDBusConnection& bus, int timeoutMs, QObject* context,
             std::function<void(bool)> done)
{
    BusAsk::later(bus, askSwitch(), timeoutMs, context,
                  [done = std::move(done)](const QDBusMessage& reply) { done(switchIn(reply)); });
}

QString address()
{
    return call(request(kService, QStringLiteral("GetAddress"), {})).toString();
}

} // namespace A11yBus
