#pragma once

#include <QObject>
#include <QString>

class BusNameOwner;
class QDBusConnection;
class QDBusMessage;

// A device service on the system bus (UPower, NetworkManager) as its backend
// follows it: the PropertiesChanged of any of its objects (the backend keeps
// the paths it reads), and the DeviceAdded and DeviceRemoved of its manager.
// Signals from anyone but the service's owner are dropped.
class BusDevices final : public QObject
{
    Q_OBJECT
public:
    // The manager at `managerPath` speaks the interface named as the service.
    BusDevices(const QDBusConnection& bus, const QString& service, const QString& managerPath,
               QObject* parent);

    // Whether the service is on the bus, or can be started on it.
    static bool reachable(const QDBusConnection& bus, const QString& service);

signals:
    void propertiesChanged(const QDBusMessage& message);
    void devicesChanged();

private slots:
    void onProperties(const QDBusMessage& message);
    void onDevices(const QDBusMessage& message);

private:
    BusNameOwner* m_owner; // child
};
