#include "platform/dbus/PowerSource.h"

#include "base/Log.h"
#include "platform/SerialRead.h"
#include "platform/dbus/BusDevices.h"
#include "platform/kernel/NetlinkWatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <linux/netlink.h>
#include <sys/socket.h>

#include <cmath>
#include <limits>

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

// Counts whose hundredfold still fits a long long.
constexpr long long kMaxCount = std::numeric_limits<long long>::max() / 100;

void ignore(QStringList* ignored, const QString& kind)
{
    if (ignored && !ignored->contains(kind))
        *ignored << kind;
}

// The level rule on whole numbers: truncated, so 4999 of 5000 stays 99. A full
// count under 1 is unknown; a count outside 0...full is impossible.
std::optional<int> ratio(long long now, long long full, const QString& kind, QStringList* ignored)
{
    if (full < 1)
        return std::nullopt;
    if (now < 0 || now > full || full > kMaxCount) {
        ignore(ignored, kind);
        return std::nullopt;
    }
    return int((now * 100) / full);
}

// UPower's energies in whole microwatt hours, so that 66.96 of 72 Wh gives 93.
std::optional<int> energyLevel(double energy, double full, QStringList* ignored)
{
    if (!std::isfinite(energy) || !std::isfinite(full)) {
        ignore(ignored, QStringLiteral("Energy or EnergyFull not finite"));
        return std::nullopt;
    }
    const QString outside = QStringLiteral("Energy outside 0...EnergyFull");
    const double now = std::round(energy * 1e6);
    const double whole = std::round(full * 1e6);
    if (whole < 1)
        return std::nullopt; // UPower's "unknown"
    if (now < 0 || now > whole || whole > double(kMaxCount)) {
        ignore(ignored, outside);
        return std::nullopt;
    }
    return ratio(static_cast<long long>(now), static_cast<long long>(whole), outside, ignored);
}

std::optional<int> percentLevel(double percent, QStringList* ignored)
{
    if (!std::isfinite(percent)) {
        ignore(ignored, QStringLiteral("Percentage not finite"));
        return std::nullopt;
    }
    if (percent < 0 || percent > 100) {
        ignore(ignored, QStringLiteral("Percentage outside 0...100 %"));
        return std::nullopt;
    }
    return int(std::floor(percent));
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
    QStringList ignored; // kinds of impossible values read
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
    out.reading =
        PowerSource::fromUPower(manager->value(s("OnBattery")).toBool(), devices, &out.ignored);
    out.accessories = PowerSource::accessoriesOf(devices);
    return out;
}

class UPowerSource final : public PowerSource
{
public:
    explicit UPowerSource(const QDBusConnection& bus)
        : m_service(bus, s(kUPower), s(kUPowerPath), this)
        , m_read(
              this, [bus] { return readUPower(bus); },
              [this](const Snapshot& snap) { landed(snap); })
    {
        connect(&m_service, &BusDevices::propertiesChanged, this, [this](const QDBusMessage& m) {
            if (m.path() == s(kUPowerPath) || m_counted.contains(m.path()))
                refresh();
        });
        connect(&m_service, &BusDevices::devicesChanged, this, &UPowerSource::refresh);
        refresh();
    }

    Reading reading() const override { return m_reading; }
    std::vector<Accessory> accessories() const override { return m_accessories; }

    void refresh() override { m_read.request(); }

private:
    void landed(const Snapshot& snap)
    {
        if (!snap.ok)
            return;
        m_reading = screened(snap.reading, snap.ignored, m_reading);
        m_accessories = snap.accessories;
        m_counted = snap.counted;
        emit readingChanged();
    }

    BusDevices m_service;
    SerialRead<Snapshot> m_read;
    Reading m_reading;
    std::vector<Accessory> m_accessories;
    QStringList m_counted; // paths of the counted batteries of the last read
};

// --- sysfs ----------------------------------------------------------------

class SysfsSource final : public PowerSource
{
public:
    SysfsSource(const QString& folder, bool watch)
        : m_folder(folder)
    {
        read();
        if (!watch)
            return;
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, &SysfsSource::refresh);
        // the kernel's own uevents (group 1): present without a udev daemon
        new NetlinkWatch(
            {.type = SOCK_DGRAM, .protocol = NETLINK_KOBJECT_UEVENT, .groups = 1},
            [this](int fd) { uevents(fd); }, this);
        QTimer::singleShot(0, this, [this] { publish(); });
    }

    Reading reading() const override { return m_reading; }

    void refresh() override
    {
        read();
        publish();
    }

private:
    void read()
    {
        QStringList ignored;
        const Reading fresh = fromSysfs(m_folder, &ignored);
        m_reading = screened(fresh, ignored, m_reading);
    }

    void publish()
    {
        if (m_reading.onAC)
            m_poll.stop();
        else if (!m_poll.isActive())
            m_poll.start();
        emit readingChanged();
    }

    void uevents(int fd)
    {
        char buffer[8192];
        bool ours = false;
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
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
    }

    QString m_folder;
    Reading m_reading;
    QTimer m_poll;
};

} // namespace

PowerSource::Reading PowerSource::fromUPower(bool onBattery, const std::vector<Device>& devices,
                                             QStringList* ignored)
{
    Reading r{.available = true, .onAC = !onBattery};
    // Every usable battery overwrites the earlier ones; a mouse or headset never counts.
    for (const Device& d : devices) {
        if (d.type != 2 || !d.powerSupply)
            continue;
        std::optional<int> level;
        if (d.energy && d.energyFull)
            level = energyLevel(*d.energy, *d.energyFull, ignored);
        if (!level && d.percentage)
            level = percentLevel(*d.percentage, ignored);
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
        // what rounds into 1...100; NaN never does
        const bool shown = d.percentage && *d.percentage >= 0.5 && *d.percentage < 100.5;
        if (!kind || d.powerSupply || !shown || d.model.isEmpty())
            continue;
        out.push_back({.product = d.model, .percent = int(std::lround(*d.percentage))});
    }
    return out;
}

PowerSource::Reading PowerSource::fromSysfs(const QString& folder, QStringList* ignored)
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
                level = ratio(*now, *full, QStringLiteral("%1_now outside 0...%1_full").arg(pair),
                              ignored);
            if (level)
                break;
        }
        if (!level)
            if (const auto capacity = readInteger(base + QStringLiteral("capacity"))) {
                if (*capacity >= 0 && *capacity <= 100)
                    level = int(*capacity);
                else
                    ignore(ignored, QStringLiteral("capacity outside 0...100 %"));
            }
        if (!level)
            continue;
        r.level = level;
        r.charging = readText(base + QStringLiteral("status")) == QStringLiteral("Charging");
    }
    return r;
}

PowerSource::Reading PowerSource::screened(Reading fresh, const QStringList& ignored,
                                           const Reading& last)
{
    for (const QString& kind : ignored) {
        if (m_told.contains(kind))
            continue;
        m_told.insert(kind);
        Log::line("[battery]", QStringLiteral("ignored an impossible reading: ") + kind);
    }
    // a battery that reads as impossible keeps what it showed, so it crosses no threshold
    if (!ignored.isEmpty() && !fresh.level) {
        fresh.level = last.level;
        fresh.charging = last.charging;
    }
    return fresh;
}

PowerSource& PowerSource::shared()
{
    static PowerSource* source = createSystem().release();
    return *source;
}

std::unique_ptr<PowerSource> PowerSource::createSystem()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (BusDevices::reachable(bus, s(kUPower)))
        return createUPower(bus);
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
