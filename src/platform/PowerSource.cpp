#include "platform/PowerSource.h"

#include "platform/BusNameOwner.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <QtConcurrent>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int kPollMs = 60 * 1000; // safety net while on battery
constexpr char kUPower[] = "org.freedesktop.UPower";
constexpr char kUPowerPath[] = "/org/freedesktop/UPower";
constexpr char kDeviceIface[] = "org.freedesktop.UPower.Device";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

std::optional<double> number(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return d;
}

// The level rule on whole numbers: truncated, so 4999 of 5000 stays 99.
std::optional<int> ratio(long long now, long long full)
{
    if (full < 1)
        return std::nullopt;
    return int((now * 100) / full);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

std::optional<long long> readInteger(const QString& path)
{
    bool ok = false;
    const long long v = readText(path).toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// --- UPower ---------------------------------------------------------------

struct Snapshot
{
    bool ok = false;
    PowerSource::Reading reading;
    std::vector<PowerSource::Accessory> accessories;
    QStringList counted; // device paths whose changes matter
};

std::optional<QVariantMap> getAll(const QDBusConnection& bus, const QString& path,
                                  const QString& iface)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(s(kUPower), path, s(kProperties), QStringLiteral("GetAll"));
    ask << iface;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QVariantMap>(reply.arguments().at(0));
}

// Blocking, with a deadline per call: runs off the GUI thread.
Snapshot readUPower(QDBusConnection bus)
{
    Snapshot out;
    const std::optional<QVariantMap> manager = getAll(bus, s(kUPowerPath), s(kUPower));
    if (!manager)
        return out;
    const QDBusMessage listed =
        bus.call(QDBusMessage::createMethodCall(s(kUPower), s(kUPowerPath), s(kUPower),
                                                QStringLiteral("EnumerateDevices")),
                 QDBus::Block, kTimeoutMs);
    if (listed.type() != QDBusMessage::ReplyMessage || listed.arguments().isEmpty())
        return out;
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(listed.arguments().at(0));
    std::vector<PowerSource::Device> devices;
    for (const QDBusObjectPath& path : paths) {
        const std::optional<QVariantMap> p = getAll(bus, path.path(), s(kDeviceIface));
        if (!p)
            continue;
        PowerSource::Device d{
            .type = p->value(s("Type")).toUInt(),
            .powerSupply = p->value(s("PowerSupply")).toBool(),
            .energy = number(p->value(s("Energy"))),
            .energyFull = number(p->value(s("EnergyFull"))),
            .percentage = number(p->value(s("Percentage"))),
            .state = p->value(s("State")).toUInt(),
            .model = p->value(s("Model")).toString(),
        };
        if (d.type == 2 && d.powerSupply)
            out.counted << path.path();
        devices.push_back(d);
    }
    out.ok = true;
    out.reading = PowerSource::fromUPower(manager->value(s("OnBattery")).toBool(), devices);
    out.accessories = PowerSource::accessoriesOf(devices);
    return out;
}

class UPowerSource final : public PowerSource
{
    Q_OBJECT
public:
    explicit UPowerSource(const QDBusConnection& bus)
        : m_bus(bus)
    {
        m_owner = new BusNameOwner(m_bus, s(kUPower), this);
        // Any path: each handler checks the sender and the path.
        m_bus.connect(QString(), QString(), s(kProperties), QStringLiteral("PropertiesChanged"),
                      this, SLOT(onProperties(QDBusMessage)));
        m_bus.connect(QString(), s(kUPowerPath), s(kUPower), QStringLiteral("DeviceAdded"), this,
                      SLOT(onDevices(QDBusMessage)));
        m_bus.connect(QString(), s(kUPowerPath), s(kUPower), QStringLiteral("DeviceRemoved"), this,
                      SLOT(onDevices(QDBusMessage)));
        refresh();
    }

    Reading reading() const override { return m_reading; }
    std::vector<Accessory> accessories() const override { return m_accessories; }

    void refresh() override
    {
        // One read at a time; a change during it asks for one more.
        if (m_busy) {
            m_again = true;
            return;
        }
        m_busy = true;
        auto* watcher = new QFutureWatcher<Snapshot>(this);
        connect(watcher, &QFutureWatcher<Snapshot>::finished, this, [this, watcher] {
            const Snapshot snap = watcher->result();
            watcher->deleteLater();
            m_busy = false;
            if (snap.ok) {
                m_reading = snap.reading;
                m_accessories = snap.accessories;
                m_counted = snap.counted;
                emit readingChanged();
            }
            if (m_again) {
                m_again = false;
                refresh();
            }
        });
        watcher->setFuture(QtConcurrent::run(readUPower, m_bus));
    }

private slots:
    void onProperties(const QDBusMessage& m)
    {
        if (!m_owner->owns(m.service()))
            return;
        if (m.path() == s(kUPowerPath) || m_counted.contains(m.path()))
            refresh();
    }

    void onDevices(const QDBusMessage& m)
    {
        if (m_owner->owns(m.service()))
            refresh();
    }

private:
    QDBusConnection m_bus;
    BusNameOwner* m_owner = nullptr; // owner of org.freedesktop.UPower; child
    Reading m_reading;
    std::vector<Accessory> m_accessories;
    QStringList m_counted; // paths of the counted batteries of the last read
    bool m_busy = false;   // a read is running
    bool m_again = false;  // a change arrived during it
};

// --- sysfs ----------------------------------------------------------------

class SysfsSource final : public PowerSource
{
    Q_OBJECT
public:
    SysfsSource(const QString& folder, bool watch)
        : m_folder(folder)
    {
        m_reading = fromSysfs(m_folder);
        if (!watch)
            return;
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, &SysfsSource::refresh);
        watchUevents();
        QTimer::singleShot(0, this, [this] { publish(); });
    }

    ~SysfsSource() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    Reading reading() const override { return m_reading; }

    void refresh() override
    {
        m_reading = fromSysfs(m_folder);
        publish();
    }

private:
    void publish()
    {
        if (m_reading.onAC)
            m_poll.stop();
        else if (!m_poll.isActive())
            m_poll.start();
        emit readingChanged();
    }

    // The kernel's own uevents (group 1): present without a udev daemon.
    void watchUevents()
    {
        m_socket =
            ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
        if (m_socket < 0)
            return;
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = 1;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_socket);
            m_socket = -1;
            return;
        }
        auto* notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[8192];
            bool ours = false;
            for (;;) {
                const ssize_t n = ::recv(m_socket, buffer, sizeof buffer - 1, 0);
                if (n <= 0)
                    break;
                buffer[n] = 0;
                // NUL-separated KEY=VALUE fields after the "action@path" header
                for (const QByteArray& field : QByteArray(buffer, int(n)).split('\0'))
                    if (field == "SUBSYSTEM=power_supply")
                        ours = true;
            }
            if (ours)
                refresh();
        });
    }

    QString m_folder;
    Reading m_reading;
    QTimer m_poll;
    int m_socket = -1;
};

} // namespace

PowerSource::Reading PowerSource::fromUPower(bool onBattery, const std::vector<Device>& devices)
{
    Reading r{.available = true, .onAC = !onBattery};
    // Every usable battery overwrites the earlier ones; a mouse or headset never counts.
    for (const Device& d : devices) {
        if (d.type != 2 || !d.powerSupply)
            continue;
        std::optional<int> level;
        if (d.energy && d.energyFull)
            level = ratio(std::llround(*d.energy * 1e6), std::llround(*d.energyFull * 1e6));
        if (!level && d.percentage)
            level = int(std::floor(*d.percentage));
        if (!level)
            continue;
        r.level = level;
        r.charging = d.state == 1;
    }
    return r;
}

std::vector<PowerSource::Accessory> PowerSource::accessoriesOf(const std::vector<Device>& devices)
{
    std::vector<Accessory> out;
    for (const Device& d : devices) {
        const bool kind = d.type == 5 || d.type == 6 || d.type == 14; // mouse, keyboard, touchpad
        if (!kind || d.powerSupply || !d.percentage || d.model.isEmpty())
            continue;
        const long long percent = std::llround(*d.percentage);
        if (percent >= 1 && percent <= 100)
            out.push_back({.product = d.model, .percent = int(percent)});
    }
    return out;
}

PowerSource::Reading PowerSource::fromSysfs(const QString& folder)
{
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A desktop without entries runs on mains, as UPower reports it.
    Reading r{.available = true, .onAC = entries.isEmpty()};
    for (const QString& name : entries) {
        const QString base = dir.filePath(name) + QLatin1Char('/');
        const QString type = readText(base + QStringLiteral("type"));
        if (type == QStringLiteral("Mains") || type == QStringLiteral("USB")) {
            if (readInteger(base + QStringLiteral("online")) == 1)
                r.onAC = true;
            continue;
        }
        if (type != QStringLiteral("Battery"))
            continue;
        const QString scope = readText(base + QStringLiteral("scope"));
        if (!scope.isEmpty() && scope != QStringLiteral("System"))
            continue; // a device's own battery (a mouse, a pen)
        std::optional<int> level;
        for (const char* pair : {"energy", "charge"}) {
            const auto now = readInteger(base + QLatin1String(pair) + QStringLiteral("_now"));
            const auto full = readInteger(base + QLatin1String(pair) + QStringLiteral("_full"));
            if (now && full)
                level = ratio(*now, *full);
            if (level)
                break;
        }
        if (!level)
            if (const auto capacity = readInteger(base + QStringLiteral("capacity")))
                level = int(*capacity);
        if (!level)
            continue;
        r.level = level;
        r.charging = readText(base + QStringLiteral("status")) == QStringLiteral("Charging");
    }
    return r;
}

PowerSource& PowerSource::shared()
{
    static PowerSource* source = createSystem().release();
    return *source;
}

std::unique_ptr<PowerSource> PowerSource::createSystem()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        QDBusConnectionInterface* names = bus.interface();
        const QStringList activatable = names->activatableServiceNames().value();
        if (names->isServiceRegistered(s(kUPower)).value() || activatable.contains(s(kUPower)))
            return createUPower(bus);
    }
    return createSysfs(QStringLiteral("/sys/class/power_supply"), true);
}

std::unique_ptr<PowerSource> PowerSource::createUPower(const QDBusConnection& bus)
{
    return std::make_unique<UPowerSource>(bus);
}

std::unique_ptr<PowerSource> PowerSource::createSysfs(const QString& folder, bool watch)
{
    return std::make_unique<SysfsSource>(folder, watch);
}

#include "PowerSource.moc"
