#pragma once

#include <QDBusConnection>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class NearbyRadioCore;

// Tells how close other computers running Ombry are: advertises this
// computer over Bluetooth LE through BlueZ and scans for the same
// advertisement, reporting each id heard with its signal strength.
// Everything on the bus happens on the radio's own thread.
class NearbyRadio final
{
public:
    using Seen = std::function<void(const QString& id, int rssi)>;

    static inline const QString serviceUUID =
        QStringLiteral("8B6C0F2E-6A55-4D1F-9E2C-5A1D3C7B9E41");
    static inline const QString threadName = QStringLiteral("ombry.nearby.ble");
    // Where the advertisement object is exported on the bus.
    static inline const QString advertisementPath =
        QStringLiteral("/com/pendrel/tamrish/nearby/advertisement");

    // BlueZ on the system bus.
    static std::unique_ptr<NearbyRadio> createSystem(const QString& id);
    // BlueZ on a bus of the caller's choosing (a private bus in tests).
    NearbyRadio(const QDBusConnection& bus, const QString& id);
    ~NearbyRadio();
    NearbyRadio(const NearbyRadio&) = delete;
    NearbyRadio& operator=(const NearbyRadio&) = delete;

    // Runs on the radio's thread, never on the GUI thread; set it before start().
    Seen onSeen;

    // Advertising and scanning begin whenever the adapter is powered.
    void start();
    // Ends both; the radio can be started again.
    void stop();

private:
    QThread m_thread;
    NearbyRadioCore* m_core = nullptr; // lives on m_thread, deleted as it finishes
};
