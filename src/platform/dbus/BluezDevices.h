#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

// The Bluetooth devices of BlueZ (org.bluez on the system bus): whether the
// service is there, and one asynchronous read of its devices on request.
class BluezDevices : public QObject
{
    Q_OBJECT
public:
    struct Device
    {
        QString path;
        QString address; // "AA:BB:CC:DD:EE:FF"
        QString alias;   // the name shown to people
        bool connected = false;
        std::optional<int> percentage; // org.bluez.Battery1; none without it
        bool operator==(const Device&) const = default;
    };
    // Every device in BlueZ's order; none when the read failed or took over 2 s.
    using Done = std::function<void(const std::optional<QList<Device>>&)>;

    static std::unique_ptr<BluezDevices> createSystem();
    // BlueZ on a bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<BluezDevices> create(const QDBusConnection& bus);

    // Whether BlueZ reports an adapter now; asked and answered within 300 ms.
    static bool hasAdapter(const QDBusConnection& bus);
    // The same question without waiting: `done` runs on the GUI thread, false
    // when no answer came within `timeoutMs`, unless `context` is gone by then.
    static void hasAdapter(const QDBusConnection& bus, int timeoutMs, QObject* context,
                           std::function<void(bool)> done);

    // Whether org.bluez has an owner on the bus now.
    virtual bool present() const = 0;
    // `done` runs on the GUI thread, unless `context` is gone by then.
    virtual void read(QObject* context, Done done) = 0;

signals:
    // org.bluez gained or lost its owner.
    void presentChanged();

protected:
    explicit BluezDevices(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
