#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QDBusConnection;

// The machine's own power: UPower on the system bus, else the kernel's
// power_supply folder. Readings arrive asynchronously; `readingChanged` fires
// after every fresh read (equal readings included), so callers compare.
class PowerSource : public QObject
{
    Q_OBJECT
public:
    struct Reading
    {
        bool available = false;   // false until a source answered, or with none at all
        std::optional<int> level; // percent; none without a system battery
        bool charging = false;
        bool onAC = false;
        bool operator==(const Reading&) const = default;
    };

    // One UPower device as the level rule sees it.
    struct Device
    {
        unsigned type = 0; // 2 is a battery
        bool powerSupply = false;
        std::optional<double> energy; // Wh
        std::optional<double> energyFull;
        std::optional<double> percentage;
        unsigned state = 0; // 1 is charging
        QString model;      // the product's name
    };

    // A wireless mouse, keyboard or touchpad and its own battery.
    struct Accessory
    {
        QString product;
        int percent = 0; // 1...100
        bool operator==(const Accessory&) const = default;
    };

    // UPower when it is on (or can be started on) the system bus, else sysfs.
    static std::unique_ptr<PowerSource> createSystem();
    // The one system source of the process, made on first use and kept.
    static PowerSource& shared();
    // UPower on a bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<PowerSource> createUPower(const QDBusConnection& bus);
    // A power_supply folder (a fixture tree in tests); `watch` follows the
    // kernel's uevents and polls while on battery.
    static std::unique_ptr<PowerSource> createSysfs(const QString& folder, bool watch);

    // The level rule over UPower's devices, in the order UPower lists them. A
    // value no battery has (not finite, outside 0...100 %) gives no level, and
    // what it was goes into `ignored`.
    static Reading fromUPower(bool onBattery, const std::vector<Device>& devices,
                              QStringList* ignored = nullptr);
    // The accessories among UPower's devices (types 5, 6 and 14 that power
    // nothing), in UPower's order, each with a name and a level in 1...100.
    static std::vector<Accessory> accessoriesOf(const std::vector<Device>& devices);
    // One read of a power_supply folder, impossible counts as in fromUPower.
    static Reading fromSysfs(const QString& folder, QStringList* ignored = nullptr);

    virtual Reading reading() const = 0;
    // As of the last read; the kernel's folder names none.
    virtual std::vector<Accessory> accessories() const { return {}; }
    // Asks for a fresh read; `readingChanged` follows.
    virtual void refresh() = 0;

signals:
    void readingChanged();

protected:
    explicit PowerSource(QObject* parent = nullptr)
        : QObject(parent)
    {}

    // What a backend keeps of a fresh read: when only impossible values came,
    // the level and charging of `last` stay. Each kind is logged once.
    Reading screened(Reading fresh, const QStringList& ignored, const Reading& last);

private:
    QSet<QString> m_told; // kinds of impossible values already logged
};
