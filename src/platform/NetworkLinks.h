#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Whether a Wi-Fi and a wired Ethernet link are up: the kernel's interfaces,
// followed through rtnetlink. `changed` fires after each fresh read.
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

    static std::unique_ptr<NetworkLinks> createSystem();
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
