#include "platform/dbus/BusAsk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace BusAsk {

void later(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs, QObject* context,
           std::function<void(const QDBusMessage&)> done)
{
    if (!bus.isConnected()) {
        // still answered later, as a call would be
        const QDBusMessage error = message.createErrorReply(
            QDBusError::Disconnected, QStringLiteral("the bus is not connected"));
        QMetaObject::invokeMethod(
            context, [done = std::move(done), error] { done(error); }, Qt::QueuedConnection);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(watcher->reply());
                     });
}

} // namespace BusAsk
