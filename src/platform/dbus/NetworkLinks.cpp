#include "platform/dbus/NetworkLinks.h"

#include "platform/SerialRead.h"
#include "platform/dbus/BusDevices.h"
#include "platform/kernel/NetlinkWatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <map>
#include <optional>

namespace {

constexpr int kTimeoutMs = 2000;
constexpr char kNM[] = "org.freedesktop.NetworkManager";
constexpr char kNMPath[] = "/org/freedesktop/NetworkManager";
constexpr char kNMDevice[] = "org.freedesktop.NetworkManager.Device";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr unsigned kEthernet = 1;
constexpr unsigned kWifi = 2;
constexpr unsigned kActivated = 100;

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

class SysfsLinks final : public NetworkLinks
{
public:
    SysfsLinks(const QString& folder, bool watch)
        : m_folder(folder)
        , m_state(fromSysfs(folder))
    {
        if (watch)
            new NetlinkWatch(
                {.type = SOCK_RAW, .protocol = NETLINK_ROUTE, .groups = RTMGRP_LINK},
                [this](int fd) { linksChanged(fd); }, this);
    }

    State state() const override { return m_state; }

private:
    void linksChanged(int fd)
    {
        char buffer[8192];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        // the message says which link; the folder says what kind it is
        m_state = fromSysfs(m_folder);
        emit changed();
    }

    QString m_folder;
    State m_state;
};

// --- NetworkManager ------------------------------------------------------

struct NMDevice
{
    unsigned type = 0;
    unsigned state = 0;
};
using NMDevices = std::map<QString, NMDevice>; // by object path

// Blocking, with a deadline per call: runs off the GUI thread. None when
// NetworkManager did not answer the listing.
std::optional<NMDevices> readNetworkManager(QDBusConnection bus)
{
    const QDBusMessage listed = bus.call(
        QDBusMessage::createMethodCall(s(kNM), s(kNMPath), s(kNM), QStringLiteral("GetDevices")),
        QDBus::Block, kTimeoutMs);
    if (listed.type() != QDBusMessage::ReplyMessage || listed.arguments().isEmpty())
        return std::nullopt;
    NMDevices out;
    for (const QDBusObjectPath& path :
         qdbus_cast<QList<QDBusObjectPath>>(listed.arguments().at(0))) {
        QDBusMessage ask = QDBusMessage::createMethodCall(s(kNM), path.path(), s(kProperties),
                                                          QStringLiteral("GetAll"));
        ask << s(kNMDevice);
        const QDBusMessage reply = bus.call(ask, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const auto p = qdbus_cast<QVariantMap>(reply.arguments().at(0));
        out[path.path()] = {.type = p.value(QStringLiteral("DeviceType")).toUInt(),
                            .state = p.value(QStringLiteral("State")).toUInt()};
    }
    return out;
}

class NetworkManagerLinks final : public NetworkLinks
{
public:
    explicit NetworkManagerLinks(const QDBusConnection& bus)
        : m_service(bus, s(kNM), s(kNMPath), this)
        , m_read(
              this, [bus] { return readNetworkManager(bus); },
              [this](const std::optional<NMDevices>& devices) {
                  if (!devices)
                      return;
                  m_devices = *devices;
                  publish();
              })
    {
        connect(&m_service, &BusDevices::propertiesChanged, this,
                &NetworkManagerLinks::onProperties);
        connect(&m_service, &BusDevices::devicesChanged, this, [this] { m_read.request(); });
        m_read.request();
    }

    State state() const override { return m_state; }

private:
    void onProperties(const QDBusMessage& m)
    {
        if (m.arguments().size() < 2)
            return;
        const auto it = m_devices.find(m.path());
        if (it == m_devices.end() || m.arguments().at(0).toString() != s(kNMDevice))
            return;
        const auto changed = qdbus_cast<QVariantMap>(m.arguments().at(1));
        const auto state = changed.constFind(QStringLiteral("State"));
        if (state == changed.constEnd())
            return;
        it->second.state = state->toUInt();
        publish();
    }

    void publish()
    {
        State next;
        for (const auto& [path, d] : m_devices) {
            const bool up = d.state == kActivated;
            if (d.type == kWifi)
                next.wifi = next.wifi || up;
            else if (d.type == kEthernet)
                next.wired = next.wired || up;
        }
        m_state = next;
        emit changed();
    }

    BusDevices m_service;
    SerialRead<std::optional<NMDevices>> m_read;
    NMDevices m_devices; // of the last read, states kept current by the signals
    State m_state;
};

} // namespace

NetworkLinks::State NetworkLinks::fromSysfs(const QString& folder)
{
    State s;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString base = dir.filePath(name);
        const bool up = readText(base + QStringLiteral("/operstate")) == QStringLiteral("up");
        if (QFileInfo(base + QStringLiteral("/wireless")).isDir()) {
            s.wifi = s.wifi || up;
            continue;
        }
        // Bridges, tunnels and containers' links live under devices/virtual.
        const bool isVirtual =
            QFileInfo(base).canonicalFilePath().contains(QStringLiteral("/virtual/"));
        if (readText(base + QStringLiteral("/type")) == QStringLiteral("1") && !isVirtual &&
            name != QStringLiteral("lo"))
            s.wired = s.wired || up;
    }
    return s;
}

std::unique_ptr<NetworkLinks> NetworkLinks::createSystem()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (BusDevices::reachable(bus, s(kNM)))
        return createNetworkManager(bus);
    return createSysfs(QStringLiteral("/sys/class/net"), true);
}

std::unique_ptr<NetworkLinks> NetworkLinks::createNetworkManager(const QDBusConnection& bus)
{
    return std::make_unique<NetworkManagerLinks>(bus);
}

std::unique_ptr<NetworkLinks> NetworkLinks::createSysfs(const QString& folder, bool watch)
{
    return std::make_unique<SysfsLinks>(folder, watch);
}
