#include "platform/dbus/ComputerName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSysInfo>

namespace ComputerName {
namespace {
constexpr int kTimeoutMs = 300;
}

QString read()
{
    return read(QDBusConnection::systemBus());
}

QString read(const QDBusConnection& bus)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    const QDBusMessage reply =
        bus.isConnected() ? bus.call(ask, QDBus::Block, kTimeoutMs) : QDBusMessage();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QString pretty =
            reply.arguments().at(0).value<QDBusVariant>().variant().toString().trimmed();
        if (!pretty.isEmpty())
            return pretty;
    }
    return QSysInfo::machineHostName().trimmed();
}

} // namespace ComputerName
