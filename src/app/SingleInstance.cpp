#include "app/SingleInstance.h"

#include "base/Identity.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

constexpr char kPath[] = "/com/pendrel/tamrish";

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::noBus;
    const QString name = QString::fromLatin1(Identity::bundleId);
    bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots);
    if (bus.registerService(name)) {
        m_owner = true;
        return Claim::first;
    }
    bus.unregisterObject(QString::fromLatin1(kPath));
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, QString::fromLatin1(kPath), QStringLiteral("com.pendrel.tamrish.Application"),
        QStringLiteral("Reopen"));
    const QDBusMessage answer = bus.call(call, QDBus::Block, 2000);
    // when the owner does not answer it is still the one running
    Q_UNUSED(answer);
    return Claim::handedOver;
}

void SingleInstance::release()
{
    if (!m_owner)
        return;
    m_owner = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kPath));
    bus.unregisterService(QString::fromLatin1(Identity::bundleId));
}

void SingleInstance::Reopen()
{
    if (onReopen)
        onReopen();
}
