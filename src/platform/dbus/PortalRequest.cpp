#include "platform/dbus/PortalRequest.h"

#include "platform/dbus/BusNameOwner.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>

#include <utility>

const QString PortalRequest::service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalRequest::path = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
}

PortalRequest::PortalRequest(QDBusConnection bus, const BusNameOwner& owner,
                             const QDBusMessage& call, const QString& handleToken,
                             std::function<void(const Answer&)> done, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_owner(owner)
    , m_done(std::move(done))
{
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    follow(path + QStringLiteral("/request/") + sender + u'/' + handleToken);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        w->deleteLater();
        if (!reply.isValid()) {
            finish(
                {.error = reply.error().name() + QStringLiteral(": ") + reply.error().message()});
            return;
        }
        // an older portal answers on a path of its own choosing
        if (reply.value().path() != m_path)
            follow(reply.value().path());
    });
}

QString PortalRequest::token()
{
    return QStringLiteral("ombry") + QUuid::createUuid().toString(QUuid::Id128);
}

QVariantMap PortalRequest::vardict(const QVariant& raw)
{
    return raw.userType() == qMetaTypeId<QDBusArgument>()
               ? qdbus_cast<QVariantMap>(raw.value<QDBusArgument>())
               : raw.toMap();
}

void PortalRequest::response(const QDBusMessage& message)
{
    if (!m_owner.owns(message.service()) || message.path() != m_path ||
        message.arguments().size() < 2)
        return;
    finish({.code = message.arguments().at(0).toUInt(),
            .results = vardict(message.arguments().at(1))});
}

void PortalRequest::follow(const QString& requestPath)
{
    if (!m_path.isEmpty())
        m_bus.disconnect(QString(), m_path, kRequest, QStringLiteral("Response"), this,
                         SLOT(response(QDBusMessage)));
    m_path = requestPath;
    m_bus.connect(QString(), m_path, kRequest, QStringLiteral("Response"), this,
                  SLOT(response(QDBusMessage)));
}

void PortalRequest::finish(const Answer& answer)
{
    if (!m_done)
        return;
    std::exchange(m_done, {})(answer);
    deleteLater();
}
