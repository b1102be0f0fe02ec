#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;

// Whether a Wi-Fi and a wired Ethernet link are up: NetworkManager's devices
// when it runs, else the kernel's interfaces followed through rtnetlink.
// `changed` fires after each fresh read.
class NetworkLinks : public QObject
{
    Q_OBJECT
public:
    struct State
    {
        bool wifi = false;
        bool wired = false;
        bool operator==(const State&) const = default;
    };

    // NetworkManager when it is on (or can be started on) the system bus, else sysfs.
    static std::unique_ptr<NetworkLinks> createSystem();
    // NetworkManager on a bus of the caller's choosing (a private bus in tests):
    // Wi-Fi is DeviceType 2, Ethernet 1, up while State is 100 (activated).
    static std::unique_ptr<NetworkLinks> createNetworkManager(const QDBusConnection& bus);
    // A net class folder (a fixture tree in tests); `watch` follows rtnetlink.
    static std::unique_ptr<NetworkLinks> createSysfs(const QString& folder, bool watch);
    // One read: Wi-Fi has a `wireless` folder; Ethernet is type 1 without one,
    // neither loopback nor virtual; up is operstate "up".
    static State fromSysfs(const QString& folder);

    virtual State state() const = 0;

signals:
    void changed();

protected:
    explicit NetworkLinks(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
