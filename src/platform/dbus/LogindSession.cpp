#include "platform/dbus/LogindSession.h"

#include "base/Env.h"
#include "platform/dbus/BusAsk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace LogindSession {

namespace {
constexpr int kTimeoutMs = 2000;
}

void find(const QDBusConnection& system, QObject* context,
          std::function<void(const QString& path, const QString& error)> done)
{
    const std::optional<QString> id = Env::value("XDG_SESSION_ID");
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QString::fromLatin1(service), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"),
        id ? QStringLiteral("GetSession") : QStringLiteral("GetSessionByPID"));
    if (id)
        ask << *id;
    else
        ask << quint32(::getpid());
    BusAsk::later(system, ask, kTimeoutMs, context,
                  [done = std::move(done)](const QDBusMessage& reply) {
                      const QVariant path = reply.arguments().value(0);
                      if (reply.type() == QDBusMessage::ReplyMessage &&
                          path.userType() == qMetaTypeId<QDBusObjectPath>())
                          done(path.value<QDBusObjectPath>().path(), {});
                      else
                          done({}, reply.errorMessage());
                  });
}

} // namespace LogindSession
