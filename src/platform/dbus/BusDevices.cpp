#include "platform/dbus/BusDevices.h"

#include "platform/dbus/BusNameOwner.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

BusDevices::BusDevices(const QDBusConnection& bus, const QString& service,
                       const QString& managerPath, QObject* parent)
    : QObject(parent)
    , m_owner(new BusNameOwner(bus, service, this))
{
    QDBusConnection connection = bus;
    // Any path: the backend checks the path.
    connection.connect(QString(), QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), this, SLOT(onProperties(QDBusMessage)));
    for (const char* member : {"DeviceAdded", "DeviceRemoved"})
        connection.connect(QString(), managerPath, service, QLatin1String(member), this,
                           SLOT(onDevices(QDBusMessage)));
}

bool BusDevices::reachable(const QDBusConnection& bus, const QString& service)
{
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface* names = bus.interface();
    return names->isServiceRegistered(service).value() ||
           names->activatableServiceNames().value().contains(service);
}

void BusDevices::onProperties(const QDBusMessage& message)
{
    if (m_owner->owns(message.service()))
        emit propertiesChanged(message);
}

void BusDevices::onDevices(const QDBusMessage& message)
{
    if (m_owner->owns(message.service()))
        emit devicesChanged();
}
