#pragma once

#include "Desk/nearby/NearbyEndpoint.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;

// Finding other computers on the local network: this computer's service is
// published under an instance name with its port, and the same service type
// is browsed into a list of instance names with their endpoints.
class NearbyDiscovery : public QObject
{
    Q_OBJECT
public:
    struct Found
    {
        QString name;                           // the instance name as published
        std::optional<NearbyEndpoint> endpoint; // none until it is resolved
        bool operator==(const Found&) const = default;
    };

    // Avahi on the system bus.
    static std::unique_ptr<NearbyDiscovery> createSystem();
    // Avahi on a bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<NearbyDiscovery> createAvahi(const QDBusConnection& bus);

    virtual void publish(const QString& name, quint16 port) = 0;
    virtual void browse() = 0;
    // Withdraws the service and stops browsing.
    virtual void stop() = 0;

signals:
    // Everything browsed now, after each change.
    void found(const QList<NearbyDiscovery::Found>& all);
    // The published name could not be kept (a collision): the caller retries later.
    void failed();

protected:
    explicit NearbyDiscovery(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
