// The discovery's Linux backend: Avahi over D-Bus, publishing through an
// entry group and browsing through a prepared service browser.
#include "Desk/nearby/NearbyDiscovery.h"
#include "Desk/nearby/NearbyRules.h"
#include "base/Log.h"
#include "platform/dbus/BusNameOwner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <functional>

namespace {

constexpr char kAvahi[] = "org.freedesktop.Avahi";
constexpr char kServer[] = "org.freedesktop.Avahi.Server";
constexpr char kServer2[] = "org.freedesktop.Avahi.Server2";
constexpr char kGroup[] = "org.freedesktop.Avahi.EntryGroup";
constexpr char kBrowser[] = "org.freedesktop.Avahi.ServiceBrowser";
constexpr int kUnspec = -1; // any interface, any protocol
constexpr int kCollision = 3;
constexpr int kFailure = 4;
constexpr int kCallMs = 3000;
constexpr int kResolveMs = 10000;

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// One browsed result: a service seen on one interface over one protocol.
struct Item
{
    int interface = 0;
    int protocol = 0;
    QString name;
    QString type;
    QString domain;
    std::optional<NearbyEndpoint> endpoint;
};

bool sameItem(const Item& a, const Item& b)
{
    return a.interface == b.interface && a.protocol == b.protocol && a.name == b.name &&
           a.type == b.type && a.domain == b.domain;
}

std::optional<NearbyEndpoint> endpointOf(const QString& text, int interface, int port)
{
    QHostAddress address;
    if (!address.setAddress(text) || port <= 0 || port > 65535)
        return std::nullopt;
    // a link-local address means nothing without its interface
    if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal())
        address.setScopeId(QString::number(interface));
    return NearbyEndpoint{address, quint16(port)};
}

class AvahiDiscovery final : public NearbyDiscovery
{
    Q_OBJECT
public:
    explicit AvahiDiscovery(const QDBusConnection& bus)
        : m_bus(bus)
        , m_owner(new BusNameOwner(bus, s(kAvahi), this))
    {
        qDBusRegisterMetaType<QList<QByteArray>>(); // the TXT record, "aay"
    }
    ~AvahiDiscovery() override { withdraw(); }

    void publish(const QString& name, quint16 port) override
    {
        const int round = m_round;
        call(s(kServer), QStringLiteral("/"), QStringLiteral("EntryGroupNew"), {},
             [this, round, name, port](const QDBusMessage& reply) {
                 const std::optional<QString> path = pathOf(reply);
                 if (round != m_round || !path)
                     return;
                 m_group = *path;
                 m_bus.connect(QString(), m_group, s(kGroup), QStringLiteral("StateChanged"), this,
                               SLOT(onGroupState(QDBusMessage)));
                 const QVariantList service{kUnspec,
                                            kUnspec,
                                            0u,
                                            name,
                                            s(NearbyRules::serviceType),
                                            QString(),
                                            QString(),
                                            QVariant::fromValue(port),
                                            QVariant::fromValue(QList<QByteArray>())};
                 call(s(kGroup), m_group, QStringLiteral("AddService"), service,
                      [this, round](const QDBusMessage& added) {
                          if (round != m_round || added.type() != QDBusMessage::ReplyMessage)
                              return;
                          call(s(kGroup), m_group, QStringLiteral("Commit"), {}, {});
                      });
             });
    }

    void browse() override
    {
        const int round = m_round;
        const QVariantList args{kUnspec, kUnspec, s(NearbyRules::serviceType), QString(), 0u};
        call(s(kServer2), QStringLiteral("/"), QStringLiteral("ServiceBrowserPrepare"), args,
             [this, round](const QDBusMessage& reply) {
                 const std::optional<QString> path = pathOf(reply);
                 if (round != m_round || !path)
                     return;
                 m_browser = *path;
                 // the match rules exist before the browser starts, so no item is missed
                 for (const char* member : {"ItemNew", "ItemRemove"})
                     m_bus.connect(QString(), m_browser, s(kBrowser), QLatin1String(member), this,
                                   SLOT(onItem(QDBusMessage)));
                 call(s(kBrowser), m_browser, QStringLiteral("Start"), {}, {});
             });
    }

    void stop() override
    {
        const bool had = !m_items.isEmpty();
        withdraw();
        if (had)
            emit found({});
    }

private:
    // Frees the entry group and the browser; answers still on their way are dropped.
    void withdraw()
    {
        ++m_round;
        if (!m_group.isEmpty()) {
            m_bus.disconnect(QString(), m_group, s(kGroup), QStringLiteral("StateChanged"), this,
                             SLOT(onGroupState(QDBusMessage)));
            free(s(kGroup), m_group);
            m_group.clear();
        }
        if (!m_browser.isEmpty()) {
            for (const char* member : {"ItemNew", "ItemRemove"})
                m_bus.disconnect(QString(), m_browser, s(kBrowser), QLatin1String(member), this,
                                 SLOT(onItem(QDBusMessage)));
            free(s(kBrowser), m_browser);
            m_browser.clear();
        }
        m_items.clear();
    }

private slots:
    void onGroupState(const QDBusMessage& m)
    {
        if (!m_owner->owns(m.service()) || m.path() != m_group || m.arguments().isEmpty())
            return;
        const int state = m.arguments().at(0).toInt();
        if (state == kCollision || state == kFailure) {
            logLine("[nearby]", QStringLiteral("the service name could not be kept"));
            emit failed();
        }
    }

    void onItem(const QDBusMessage& m)
    {
        if (!m_owner->owns(m.service()) || m.path() != m_browser ||
            m.signature() != QLatin1String("iisssu"))
            return;
        const QVariantList a = m.arguments();
        Item item{.interface = a.at(0).toInt(),
                  .protocol = a.at(1).toInt(),
                  .name = a.at(2).toString(),
                  .type = a.at(3).toString(),
                  .domain = a.at(4).toString()};
        const auto same = [&](const Item& i) { return sameItem(i, item); };
        if (m.member() == QLatin1String("ItemRemove")) {
            if (m_items.removeIf(same) > 0)
                report();
            return;
        }
        if (std::any_of(m_items.cbegin(), m_items.cend(), same))
            return;
        m_items << item;
        report();
        resolve(item);
    }

private:
    using Answer = std::function<void(const QDBusMessage&)>;

    void call(const QString& iface, const QString& path, const QString& member,
              const QVariantList& args, Answer answer, int timeout = kCallMs)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(s(kAvahi), path, iface, member);
        m.setArguments(args);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m, timeout), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [watcher, answer = std::move(answer)] {
                    watcher->deleteLater();
                    if (answer)
                        answer(watcher->reply());
                });
    }

    void free(const QString& iface, const QString& path)
    {
        QDBusMessage m =
            QDBusMessage::createMethodCall(s(kAvahi), path, iface, QStringLiteral("Free"));
        m_bus.send(m);
    }

    static std::optional<QString> pathOf(const QDBusMessage& reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("o"))
            return std::nullopt;
        return reply.arguments().at(0).value<QDBusObjectPath>().path();
    }

    void resolve(const Item& item)
    {
        const int round = m_round;
        const QVariantList args{item.interface, item.protocol, item.name, item.type,
                                item.domain,    item.protocol, 0u};
        call(
            s(kServer), QStringLiteral("/"), QStringLiteral("ResolveService"), args,
            [this, round, item](const QDBusMessage& reply) {
                if (round != m_round || reply.type() != QDBusMessage::ReplyMessage ||
                    reply.signature() != QLatin1String("iissssisqaayu"))
                    return;
                const QVariantList a = reply.arguments();
                const auto endpoint =
                    endpointOf(a.at(7).toString(), item.interface, a.at(8).toInt());
                for (Item& i : m_items)
                    if (sameItem(i, item))
                        i.endpoint = endpoint;
                report();
            },
            kResolveMs);
    }

    // One entry per instance name, in the order first seen; an IPv4 endpoint
    // is preferred over an IPv6 one.
    void report()
    {
        QList<Found> all;
        for (const Item& item : m_items) {
            auto it = std::find_if(all.begin(), all.end(),
                                   [&](const Found& f) { return f.name == item.name; });
            if (it == all.end()) {
                all << Found{item.name, item.endpoint};
                continue;
            }
            const bool v4 =
                item.endpoint && item.endpoint->address.protocol() == QAbstractSocket::IPv4Protocol;
            if (item.endpoint && (!it->endpoint || v4))
                it->endpoint = item.endpoint;
        }
        emit found(all);
    }

    QDBusConnection m_bus;
    BusNameOwner* m_owner; // child
    QString m_group;       // the entry group's path while published
    QString m_browser;     // the browser's path while browsing
    QList<Item> m_items;
    int m_round = 0; // a stop starts a new round
};

} // namespace

std::unique_ptr<NearbyDiscovery> NearbyDiscovery::createSystem()
{
    return createAvahi(QDBusConnection::systemBus());
}

std::unique_ptr<NearbyDiscovery> NearbyDiscovery::createAvahi(const QDBusConnection& bus)
{
    return std::make_unique<AvahiDiscovery>(bus);
}

#include "NearbyAvahi.moc"
