// The Bluetooth LE advertiser and scanner over BlueZ: an exported
// advertisement registered with the adapter, discovery filtered on the
// service, and sightings read from BlueZ's object manager and device
// properties, believed only from the owner of org.bluez.
#include "Desk/nearby/NearbyRadio.h"

#include "base/Log.h"
#include "platform/dbus/BusNameOwner.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr char kBluez[] = "org.bluez";
constexpr char kAdapter[] = "org.bluez.Adapter1";
constexpr char kDevice[] = "org.bluez.Device1";
constexpr char kAdvertising[] = "org.bluez.LEAdvertisingManager1";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr char kObjectManager[] = "org.freedesktop.DBus.ObjectManager";
constexpr int kTimeoutMs = 5000;

using Interfaces = QMap<QString, QVariantMap>;

Interfaces interfacesOf(const QDBusArgument& arg)
{
    Interfaces out;
    arg >> out;
    return out;
}

QVariantMap propertiesOf(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap out;
        value.value<QDBusArgument>() >> out;
        return out;
    }
    return value.toMap();
}

QString lower(const QString& uuid)
{
    return uuid.toLower();
}

} // namespace

// What BlueZ reads to build the advertisement and its scan response.
class NearbyAdvertisement final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.LEAdvertisement1")
    Q_PROPERTY(QString Type READ type)
    Q_PROPERTY(QStringList ServiceUUIDs READ serviceUUIDs)
    Q_PROPERTY(QString LocalName READ localName)
public:
    NearbyAdvertisement(const QString& id, QObject* parent)
        : QObject(parent)
        , m_name(QStringLiteral("OM") + id)
    {}

    QString type() const { return QStringLiteral("peripheral"); }
    QStringList serviceUUIDs() const { return {lower(NearbyRadio::serviceUUID)}; }
    QString localName() const { return m_name; }

    std::function<void()> released;

public slots:
    Q_SCRIPTABLE void Release()
    {
        if (released)
            released();
    }

private:
    QString m_name;
};

class NearbyRadioCore final : public QObject
{
    Q_OBJECT
public:
    NearbyRadioCore(const QDBusConnection& bus, const QString& id)
        : m_bus(bus)
        , m_id(id)
    {}

    void start(const NearbyRadio::Seen& seen);
    void stop();

private slots:
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void deviceChanged(const QDBusMessage& message);
    void adapterChanged(const QDBusMessage& message);

private:
    QDBusMessage call(const QString& path, const char* interface, const char* member) const
    {
        return QDBusMessage::createMethodCall(QString::fromLatin1(kBluez), path,
                                              QString::fromLatin1(interface),
                                              QString::fromLatin1(member));
    }
    // Sends and forgets: a refusal is written to the log only.
    void send(const QDBusMessage& message);
    void lookUp();
    void adopt(const QString& path, const QVariantMap& adapter, bool advertises);
    void bringUp();
    void heard(const QString& name, const QVariant& rssi);
    bool fromBluez(const QDBusMessage& message) const
    {
        return m_owner && m_owner->owns(message.service());
    }

    QDBusConnection m_bus;
    const QString m_id;
    NearbyRadio::Seen m_seen;
    bool m_started = false;
    std::unique_ptr<BusNameOwner> m_owner;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    std::unique_ptr<NearbyAdvertisement> m_ad;
    QString m_adapter;         // the adapter's object path; empty while there is none
    bool m_advertises = false; // the adapter has an advertising manager
    bool m_registered = false;
    bool m_discovering = false;
    QHash<QString, QString> m_names; // device path → advertised name
};

void NearbyRadioCore::start(const NearbyRadio::Seen& seen)
{
    stop();
    m_seen = seen;
    m_started = true;
    m_owner = std::make_unique<BusNameOwner>(m_bus, QString::fromLatin1(kBluez), nullptr);
    // BlueZ restarted: its adapters, registrations and discovery are new
    m_watcher = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(kBluez), m_bus,
                                                      QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                m_adapter.clear();
                m_registered = m_discovering = false;
                m_names.clear();
                if (!owner.isEmpty())
                    lookUp();
            });
    m_ad = std::make_unique<NearbyAdvertisement>(m_id, nullptr);
    m_ad->released = [this] { m_registered = false; };
    if (!m_bus.registerObject(NearbyRadio::advertisementPath, m_ad.get(),
                              QDBusConnection::ExportAllProperties |
                                  QDBusConnection::ExportScriptableSlots))
        logLine("[nearby]", QStringLiteral("the advertisement could not be exported"));
    // any sender: the owner check decides, so a forger is heard and refused
    m_bus.connect(QString(), QStringLiteral("/"), QString::fromLatin1(kObjectManager),
                  QStringLiteral("InterfacesAdded"), this, SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(QString(), QStringLiteral("/"), QString::fromLatin1(kObjectManager),
                  QStringLiteral("InterfacesRemoved"), this, SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.connect(QString(), QString(), QString::fromLatin1(kProperties),
                  QStringLiteral("PropertiesChanged"), {QString::fromLatin1(kDevice)}, QString(),
                  this, SLOT(deviceChanged(QDBusMessage)));
    m_bus.connect(QString(), QString(), QString::fromLatin1(kProperties),
                  QStringLiteral("PropertiesChanged"), {QString::fromLatin1(kAdapter)}, QString(),
                  this, SLOT(adapterChanged(QDBusMessage)));
    lookUp();
}

void NearbyRadioCore::stop()
{
    if (!m_started)
        return;
    m_started = false;
    if (!m_adapter.isEmpty()) {
        if (m_registered) {
            QDBusMessage drop = call(m_adapter, kAdvertising, "UnregisterAdvertisement");
            drop << QVariant::fromValue(QDBusObjectPath(NearbyRadio::advertisementPath));
            send(drop);
        }
        if (m_discovering)
            send(call(m_adapter, kAdapter, "StopDiscovery"));
    }
    m_bus.disconnect(QString(), QStringLiteral("/"), QString::fromLatin1(kObjectManager),
                     QStringLiteral("InterfacesAdded"), this, SLOT(interfacesAdded(QDBusMessage)));
    m_bus.disconnect(QString(), QStringLiteral("/"), QString::fromLatin1(kObjectManager),
                     QStringLiteral("InterfacesRemoved"), this,
                     SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.disconnect(QString(), QString(), QString::fromLatin1(kProperties),
                     QStringLiteral("PropertiesChanged"), {QString::fromLatin1(kDevice)}, QString(),
                     this, SLOT(deviceChanged(QDBusMessage)));
    m_bus.disconnect(QString(), QString(), QString::fromLatin1(kProperties),
                     QStringLiteral("PropertiesChanged"), {QString::fromLatin1(kAdapter)},
                     QString(), this, SLOT(adapterChanged(QDBusMessage)));
    m_bus.unregisterObject(NearbyRadio::advertisementPath);
    m_ad.reset();
    m_watcher.reset();
    m_owner.reset();
    m_adapter.clear();
    m_advertises = m_registered = m_discovering = false;
    m_names.clear();
    m_seen = nullptr;
}

void NearbyRadioCore::send(const QDBusMessage& message)
{
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [member = message.member()](QDBusPendingCallWatcher* done) {
                if (done->isError())
                    logLine("[nearby]",
                            QStringLiteral("Bluetooth %1: %2").arg(member, done->error().name()));
                done->deleteLater();
            });
}

// The first adapter BlueZ lists, with the names of the devices it knows.
void NearbyRadioCore::lookUp()
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QString::fromLatin1(kBluez), QStringLiteral("/"), QString::fromLatin1(kObjectManager),
        QStringLiteral("GetManagedObjects"));
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kTimeoutMs), this);
    connect(
        pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusMessage reply = done->reply();
            if (!m_started || reply.type() != QDBusMessage::ReplyMessage ||
                reply.signature() != QStringLiteral("a{oa{sa{sv}}}"))
                return;
            const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
            arg.beginMap();
            while (!arg.atEnd()) {
                QDBusObjectPath path;
                Interfaces interfaces;
                arg.beginMapEntry();
                arg >> path >> interfaces;
                arg.endMapEntry();
                const auto device = interfaces.constFind(QString::fromLatin1(kDevice));
                if (device != interfaces.constEnd() && device->contains(QStringLiteral("Name")))
                    m_names.insert(path.path(), device->value(QStringLiteral("Name")).toString());
                const auto adapter = interfaces.constFind(QString::fromLatin1(kAdapter));
                if (adapter != interfaces.constEnd() && m_adapter.isEmpty())
                    adopt(path.path(), *adapter,
                          interfaces.contains(QString::fromLatin1(kAdvertising)));
            }
            arg.endMap();
        });
}

void NearbyRadioCore::adopt(const QString& path, const QVariantMap& adapter, bool advertises)
{
    m_adapter = path;
    m_advertises = advertises;
    if (adapter.value(QStringLiteral("Powered")).toBool())
        bringUp();
}

// Powered on: advertise and scan, again after every power cycle.
void NearbyRadioCore::bringUp()
{
    if (m_adapter.isEmpty())
        return;
    const QVariant ad = QVariant::fromValue(QDBusObjectPath(NearbyRadio::advertisementPath));
    if (m_advertises) {
        if (m_registered) {
            // a registration left from before the radio went off would refuse the new one
            QDBusMessage drop = call(m_adapter, kAdvertising, "UnregisterAdvertisement");
            drop << ad;
            send(drop);
        }
        QDBusMessage add = call(m_adapter, kAdvertising, "RegisterAdvertisement");
        add << ad << QVariantMap();
        m_registered = true;
        auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(add, kTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    if (!done->isError())
                        return;
                    logLine("[nearby]", QStringLiteral("Bluetooth RegisterAdvertisement: %1")
                                            .arg(done->error().name()));
                    m_registered = false;
                });
    }
    QDBusMessage filter = call(m_adapter, kAdapter, "SetDiscoveryFilter");
    filter << QVariantMap{
        {QStringLiteral("UUIDs"), QStringList{lower(NearbyRadio::serviceUUID)}},
        {QStringLiteral("Transport"), QStringLiteral("le")},
        {QStringLiteral("DuplicateData"), true},
    };
    send(filter);
    send(call(m_adapter, kAdapter, "StartDiscovery"));
    m_discovering = true;
}

void NearbyRadioCore::interfacesAdded(const QDBusMessage& message)
{
    if (!fromBluez(message) || message.signature() != QStringLiteral("oa{sa{sv}}"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const Interfaces interfaces = interfacesOf(message.arguments().at(1).value<QDBusArgument>());
    const auto adapter = interfaces.constFind(QString::fromLatin1(kAdapter));
    if (adapter != interfaces.constEnd() && m_adapter.isEmpty())
        adopt(path, *adapter, interfaces.contains(QString::fromLatin1(kAdvertising)));
    const auto device = interfaces.constFind(QString::fromLatin1(kDevice));
    if (device == interfaces.constEnd())
        return;
    if (device->contains(QStringLiteral("Name")))
        m_names.insert(path, device->value(QStringLiteral("Name")).toString());
    if (device->contains(QStringLiteral("RSSI")))
        heard(m_names.value(path), device->value(QStringLiteral("RSSI")));
}

void NearbyRadioCore::interfacesRemoved(const QDBusMessage& message)
{
    if (!fromBluez(message) || message.arguments().size() < 2)
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const QStringList gone = message.arguments().at(1).toStringList();
    if (gone.contains(QString::fromLatin1(kDevice)))
        m_names.remove(path);
    if (path == m_adapter && gone.contains(QString::fromLatin1(kAdapter))) {
        m_adapter.clear();
        m_advertises = m_registered = m_discovering = false;
    }
}

void NearbyRadioCore::deviceChanged(const QDBusMessage& message)
{
    if (!fromBluez(message) || message.arguments().size() < 2 ||
        message.arguments().at(0).toString() != QLatin1String(kDevice))
        return;
    const QVariantMap changed = propertiesOf(message.arguments().at(1));
    const QString path = message.path();
    if (changed.contains(QStringLiteral("Name")))
        m_names.insert(path, changed.value(QStringLiteral("Name")).toString());
    if (changed.contains(QStringLiteral("RSSI")))
        heard(m_names.value(path), changed.value(QStringLiteral("RSSI")));
}

void NearbyRadioCore::adapterChanged(const QDBusMessage& message)
{
    if (!fromBluez(message) || message.arguments().size() < 2 ||
        message.arguments().at(0).toString() != QLatin1String(kAdapter) ||
        message.path() != m_adapter)
        return;
    const QVariantMap changed = propertiesOf(message.arguments().at(1));
    if (!changed.contains(QStringLiteral("Powered")))
        return;
    if (changed.value(QStringLiteral("Powered")).toBool())
        bringUp();
    else
        m_discovering = false; // BlueZ ends discovery with the power; the registration stays
}

void NearbyRadioCore::heard(const QString& name, const QVariant& rssi)
{
    // without an adapter nothing is scanned, so nothing counts as heard
    if (m_adapter.isEmpty() || !name.startsWith(QLatin1String("OM")))
        return;
    bool ok = false;
    const int reading = rssi.toInt(&ok);
    // 127 means no reading; 0 and -100 or lower are not readings either
    if (!ok || reading <= -100 || reading >= 0)
        return;
    const QString id = name.mid(2);
    logLine("[nearby]", QStringLiteral("heard %1 %2 dBm").arg(id).arg(reading));
    if (m_seen)
        m_seen(id, reading);
}

// --- the radio ---------------------------------------------------------------

std::unique_ptr<NearbyRadio> NearbyRadio::createSystem(const QString& id)
{
    return std::make_unique<NearbyRadio>(QDBusConnection::systemBus(), id);
}

NearbyRadio::NearbyRadio(const QDBusConnection& bus, const QString& id)
{
    m_thread.setObjectName(threadName);
    m_core = new NearbyRadioCore(bus, id);
    m_core->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_core, &QObject::deleteLater);
    m_thread.start();
}

NearbyRadio::~NearbyRadio()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

void NearbyRadio::start()
{
    QMetaObject::invokeMethod(
        m_core, [core = m_core, seen = onSeen] { core->start(seen); }, Qt::QueuedConnection);
}

void NearbyRadio::stop()
{
    // waits, so nothing is heard once it returns; the thread never waits on the caller
    QMetaObject::invokeMethod(
        m_core, [core = m_core] { core->stop(); }, Qt::BlockingQueuedConnection);
}

#include "NearbyRadio.moc"
