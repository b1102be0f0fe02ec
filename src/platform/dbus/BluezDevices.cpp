#include "platform/dbus/BluezDevices.h"

#include "platform/dbus/BusAsk.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

constexpr int kTimeoutMs = 2000;
constexpr char kBluez[] = "org.bluez";

using Interfaces = QMap<QString, QVariantMap>;

// a{oa{sa{sv}}}: every object with its interfaces and their properties.
using Objects = QList<std::pair<QDBusObjectPath, Interfaces>>;

Objects objectsOf(const QDBusArgument& arg)
{
    Objects out;
    arg.beginMap();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        Interfaces interfaces;
        arg.beginMapEntry();
        arg >> path >> interfaces;
        arg.endMapEntry();
        out.append({path, interfaces});
    }
    arg.endMap();
    return out;
}

// The object manager's answer, or none.
std::optional<Objects> objectsIn(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() != QStringLiteral("a{oa{sa{sv}}}"))
        return std::nullopt;
    return objectsOf(reply.arguments().at(0).value<QDBusArgument>());
}

QDBusMessage askObjects()
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(kBluez), QStringLiteral("/"),
                                          QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                          QStringLiteral("GetManagedObjects"));
}

bool anAdapterIn(const QDBusMessage& reply)
{
    const std::optional<Objects> objects = objectsIn(reply);
    return objects && std::any_of(objects->cbegin(), objects->cend(), [](const auto& object) {
               return object.second.contains(QStringLiteral("org.bluez.Adapter1"));
           });
}

QList<BluezDevices::Device> devicesOf(const Objects& objects)
{
    QList<BluezDevices::Device> out;
    for (const auto& [path, interfaces] : objects) {
        const auto device = interfaces.constFind(QStringLiteral("org.bluez.Device1"));
        if (device == interfaces.constEnd())
            continue;
        BluezDevices::Device d{
            .path = path.path(),
            .address = device->value(QStringLiteral("Address")).toString().toUpper(),
            .alias = device->value(QStringLiteral("Alias")).toString(),
            .connected = device->value(QStringLiteral("Connected")).toBool(),
        };
        const auto battery = interfaces.constFind(QStringLiteral("org.bluez.Battery1"));
        if (battery != interfaces.constEnd()) {
            bool ok = false;
            const int p = battery->value(QStringLiteral("Percentage")).toInt(&ok);
            if (ok)
                d.percentage = p;
        }
        out << d;
    }
    return out;
}

class SystemBluez final : public BluezDevices
{
    Q_OBJECT
public:
    explicit SystemBluez(const QDBusConnection& bus)
        : m_bus(bus)
        , m_watcher(QString::fromLatin1(kBluez), bus, QDBusServiceWatcher::WatchForOwnerChange)
    {
        connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) {
                    setPresent(!owner.isEmpty());
                });
        if (m_bus.isConnected())
            m_present = m_bus.interface()->isServiceRegistered(QString::fromLatin1(kBluez)).value();
    }

    bool present() const override { return m_present; }

    void read(QObject* context, Done done) override
    {
        auto* watcher =
            new QDBusPendingCallWatcher(m_bus.asyncCall(askObjects(), kTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [watcher, guard = QPointer<QObject>(context), done = std::move(done)] {
                    watcher->deleteLater();
                    if (!guard)
                        return;
                    const std::optional<Objects> objects = objectsIn(watcher->reply());
                    if (!objects)
                        return done(std::nullopt);
                    done(devicesOf(*objects));
                });
    }

private:
    void setPresent(bool present)
    {
        if (m_present == present)
            return;
        m_present = present;
        emit presentChanged();
    }

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    bool m_present = false;
};

} // namespace

bool BluezDevices::hasAdapter(const QDBusConnection& bus)
{
    constexpr int kQuickMs = 300;
    if (!bus.isConnected())
        return false;
    return anAdapterIn(bus.call(askObjects(), QDBus::Block, kQuickMs));
}

void BluezDevices::hasAdapter(const QDBusConnection& bus, int timeoutMs, QObject* context,
                              std::function<void(bool)> done)
{
    BusAsk::later(
        bus, askObjects(), timeoutMs, context,
        [done = std::move(done)](const QDBusMessage& reply) { done(anAdapterIn(reply)); });
}

std::unique_ptr<BluezDevices> BluezDevices::createSystem()
{
    return create(QDBusConnection::systemBus());
}

std::unique_ptr<BluezDevices> BluezDevices::create(const QDBusConnection& bus)
{
    return std::make_unique<SystemBluez>(bus);
}

#include "BluezDevices.moc"
