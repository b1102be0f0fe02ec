// The model's state, its start and stop with the switch and the mode, the
// listener and discovery, and the lists the views read.
#include "Desk/nearby/Nearby.h"

#include "Desk/nearby/NearbyListener.h"
#include "Desk/nearby/NearbyRadio.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "base/WorkQueue.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "platform/dbus/BluezDevices.h"
#include "platform/dbus/ComputerName.h"
#include "settings/ModeRules.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <algorithm>

namespace {

constexpr double kRetrySeconds = 10;
constexpr double kFreshSighting = 10;  // seconds a Bluetooth reading counts
constexpr double kForgetSighting = 60; // seconds after an id's last reading its readings go
constexpr int kKeptReadings = 8;

} // namespace

Nearby& Nearby::shared()
{
    static Nearby* nearby = [] {
        Setup setup{
            .settings = []() -> Defaults& { return Defaults::standard(); },
            .folders = NearbyFiles::standard(),
            .discovery = NearbyDiscovery::createSystem(),
            .pill =
                [](const NotePill& note, double seconds) {
                    const PillContent content(note);
                    TovoPills::shared().offer(content, seconds, StageCore::rank(content));
                },
            .computerName = [] { return ComputerName::read(); },
            .bluetoothAllowed =
                [] { return BluezDevices::hasAdapter(QDBusConnection::systemBus()); },
            .radio = [](const QString& id) { return NearbyRadio::createSystem(id); },
        };
        return new Nearby(std::move(setup), QCoreApplication::instance());
    }();
    return *nearby;
}

Nearby::Nearby(Setup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_relay(std::make_shared<NearbyRelay>(this))
    , m_trust(std::make_shared<NearbyTrust>())
    , m_sightings(std::make_shared<NearbySightings>(kKeptReadings))
{
    if (!m_setup.clock)
        m_setup.clock = [] { return Clock::now(); };
    if (NearbyDiscovery* discovery = m_setup.discovery.get()) {
        connect(discovery, &NearbyDiscovery::found, this, &Nearby::browsed);
        connect(discovery, &NearbyDiscovery::failed, this, &Nearby::retryLater);
    }
}

Nearby::~Nearby()
{
    m_relay->cut();
    if (m_setup.discovery)
        m_setup.discovery->disconnect(this);
    NearbyListener::stop(m_listener);
}

Defaults& Nearby::settings() const
{
    return m_setup.settings();
}

double Nearby::now() const
{
    return m_setup.clock();
}

// --- observed fields -----------------------------------------------------

void Nearby::setPeers(const QList<Peer>& peers)
{
    if (m_peers == peers)
        return;
    m_peers = peers;
    emit peersChanged();
    emit changed();
    keepSightingsOfPeers();
    payOwed();
}

void Nearby::setPaired(const NearbyRules::PairTable& paired)
{
    // the nearby thread checks senders against its own copy
    m_trust->set(paired);
    if (m_paired == paired)
        return;
    m_paired = paired;
    emit pairedChanged();
    emit changed();
    keepSightingsOfPeers();
}

void Nearby::setAsking(const QMap<QString, QString>& asking)
{
    if (m_asking == asking)
        return;
    m_asking = asking;
    emit askingChanged();
    emit changed();
}

void Nearby::setRssi(const QMap<QString, QList<int>>& rssi)
{
    if (m_rssi == rssi)
        return;
    m_rssi = rssi;
    emit rssiChanged();
    emit changed();
}

void Nearby::writePaired()
{
    settings().set(QStringLiteral("nearby.paired"), NearbyRules::stored(m_paired));
}

// --- start and stop --------------------------------------------------------

void Nearby::start()
{
    stop();
    setPaired(NearbyRules::pairTable(settings().value(QStringLiteral("nearby.paired"))));
    NearbyFiles::purgeClips(m_setup.folders.clips, QDateTime::currentDateTimeUtc());
    if (!m_partsPurged) {
        NearbyFiles::purgeParts(m_setup.folders);
        m_partsPurged = true;
    }
    if (!settings().boolOr(QStringLiteral("nearby.on"), false))
        return;
    if (!ModeRules::allows(ModeRules::Extra::nearby))
        return;
    m_name.reset(); // the computer may have been renamed since
    listen();
    if (closeOnly() && m_setup.bluetoothAllowed && m_setup.bluetoothAllowed())
        startRadio();
    if (sideDropStart)
        sideDropStart();
}

void Nearby::stop()
{
    NearbyListener::stop(m_listener);
    m_listener = nullptr;
    if (m_browsing && m_setup.discovery)
        m_setup.discovery->stop();
    m_browsing = false;
    m_radio.reset();
    m_sightings->take(); // what the radio heard before it stopped
    setRssi({});
    setPeers({});
    if (sideDropStop)
        sideDropStop();
}

void Nearby::startRadio()
{
    if (!settings().boolOr(QStringLiteral("nearby.on"), false) ||
        !ModeRules::allows(ModeRules::Extra::nearby))
        return;
    if (m_radio || !m_setup.radio)
        return;
    m_radio = m_setup.radio(myID());
    if (!m_radio)
        return;
    // heard on the radio's thread, where readings wait, merged per id, for
    // the one call that takes them all on the GUI thread
    m_radio->onSeen = [sightings = m_sightings, relay = m_relay, self = this](const QString& id,
                                                                              int rssi) {
        if (sightings->add(id, rssi))
            relay->post([self] { self->takeSightings(); });
    };
    m_radio->start();
}

void Nearby::stopRadio()
{
    m_radio.reset();
    m_sightings->take();
    setRssi({});
}

std::optional<quint16> Nearby::port() const
{
    if (!m_listener)
        return std::nullopt;
    return m_listener->port();
}

void Nearby::listen()
{
    auto setup = std::make_shared<NearbyReceiver::Setup>();
    setup->trust = m_trust;
    setup->folders = m_setup.folders;
    setup->limits = m_setup.limits;
    // the receiver's hooks run on the nearby thread; the model hears them here
    setup->incoming = [relay = m_relay, self = this](const NearbyRules::Header& header,
                                                     const QHostAddress& from) {
        relay->post([self, header, from] { self->incoming(header, from); });
    };
    setup->received = [relay = m_relay, self = this](const NearbyRules::Header& header,
                                                     const QString& location) {
        relay->post([self, header, location] { self->received(header, location); });
    };
    m_listener = NearbyListener::start(
        m_setup.listenAddress, std::move(setup),
        [relay = m_relay, self = this] { relay->post([self] { self->retryLater(); }); });
    if (!m_listener) {
        // nothing is published or browsed until the next start
        logLine("[nearby]", QStringLiteral("no listener"));
        return;
    }
    logLine("[nearby]", QStringLiteral("listening on port %1").arg(m_listener->port()));
    if (!m_setup.discovery)
        return;
    m_setup.discovery->publish(NearbyRules::serviceName(myID(), myName()), m_listener->port());
    m_setup.discovery->browse();
    m_browsing = true;
}

void Nearby::retryLater()
{
    WorkQueue::main().after(kRetrySeconds, this, [this] {
        if (settings().boolOr(QStringLiteral("nearby.on"), false))
            start();
    });
}

void Nearby::browsed(const QList<NearbyDiscovery::Found>& all)
{
    const QString me = myID();
    QList<Peer> peers;
    for (const NearbyDiscovery::Found& found : all) {
        const auto parsed = NearbyRules::parse(found.name);
        if (!parsed || parsed->first == me)
            continue;
        peers << Peer{parsed->first, parsed->second, found.endpoint};
    }
    setPeers(peers);
}

// --- who this computer is --------------------------------------------------

QString Nearby::myID()
{
    const QString key = QStringLiteral("nearby.id");
    const std::optional<QString> stored = settings().string(key);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString id = NearbyRules::newID();
    settings().set(key, id);
    return id;
}

QString Nearby::myName()
{
    if (!m_name)
        m_name = m_setup.computerName ? m_setup.computerName() : QString();
    return m_name->isEmpty() ? QStringLiteral("Computer") : *m_name;
}

bool Nearby::closeOnly() const
{
    return settings().boolValue(QStringLiteral("nearby.closeOnly")).value_or(true);
}

// --- closeness and the lists -------------------------------------------------

void Nearby::seen(const QString& id, int rssi)
{
    m_sightings->add(id, rssi);
    record(m_sightings->take());
}

void Nearby::takeSightings()
{
    record(m_sightings->take());
}

// The readings of one batch go in with one copy of the map, however many.
void Nearby::record(const NearbySightings::Batch& batch)
{
    if (batch.isEmpty())
        return;
    const double at = now();
    QMap<QString, QList<int>> all = m_rssi;
    for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
        QList<int>& readings = all[it.key()];
        readings << it.value();
        if (readings.size() > kKeptReadings)
            readings.remove(0, readings.size() - kKeptReadings);
        m_seenAt.insert(it.key(), at);
    }
    for (auto it = m_seenAt.begin(); it != m_seenAt.end();) {
        if (at - it.value() < kForgetSighting) {
            ++it;
            continue;
        }
        all.remove(it.key());
        it = m_seenAt.erase(it);
    }
    setRssi(all);
}

// Readings are kept only of computers that are announced or paired: no
// other id is ever asked whether it is close.
void Nearby::keepSightingsOfPeers()
{
    QSet<QString> ids;
    for (const Peer& peer : m_peers)
        ids.insert(peer.id);
    for (auto it = m_paired.constBegin(); it != m_paired.constEnd(); ++it)
        ids.insert(it.key());
    m_sightings->want(ids);
    m_seenAt.removeIf([&](const auto& it) { return !ids.contains(it.key()); });
    QMap<QString, QList<int>> kept = m_rssi;
    kept.removeIf([&](const auto& it) { return !ids.contains(it.key()); });
    setRssi(kept);
}

bool Nearby::isClose(const QString& id) const
{
    const auto seenAt = m_seenAt.constFind(id);
    if (seenAt == m_seenAt.constEnd() || now() - *seenAt >= kFreshSighting)
        return false;
    return NearbyRules::close(m_rssi.value(id));
}

QList<Nearby::Row> Nearby::rows() const
{
    QList<Row> rows;
    QSet<QString> seen;
    for (const Peer& peer : m_peers) {
        if (seen.contains(peer.id))
            continue;
        seen.insert(peer.id);
        const QList<int> readings = m_rssi.value(peer.id);
        rows << Row{.id = peer.id,
                    .name = peer.name,
                    .online = true,
                    .paired = m_paired.contains(peer.id),
                    .close = isClose(peer.id),
                    .rssi = readings.isEmpty() ? std::nullopt : std::optional(readings.last())};
    }
    for (auto it = m_paired.constBegin(); it != m_paired.constEnd(); ++it) {
        if (seen.contains(it.key()))
            continue;
        rows << Row{.id = it.key(),
                    .name = it->isEmpty() ? QStringLiteral("Computer") : it->first(),
                    .paired = true};
    }
    // paired first, then by code point (upper case before lower case)
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.paired != b.paired)
            return a.paired;
        return a.name.toUcs4() < b.name.toUcs4();
    });
    return rows;
}

QList<Nearby::DropTarget> Nearby::dropTargets() const
{
    const bool closeOnly = this->closeOnly();
    QList<DropTarget> targets;
    for (const Peer& peer : m_peers) {
        const auto pair = m_paired.constFind(peer.id);
        if (pair == m_paired.constEnd() || !peer.endpoint || (closeOnly && !isClose(peer.id)))
            continue;
        targets << DropTarget{peer.id, pair->isEmpty() ? peer.name : pair->first()};
    }
    return targets;
}

QList<Nearby::DropTarget> Nearby::pairedOnline() const
{
    QList<DropTarget> targets;
    for (const Peer& peer : m_peers) {
        // the same gate as send(), so that every one offered can be sent to
        if (!reachable(peer.id) ||
            std::any_of(targets.cbegin(), targets.cend(),
                        [&](const DropTarget& t) { return t.id == peer.id; }))
            continue;
        targets << DropTarget{peer.id, m_paired.value(peer.id).first()};
    }
    return targets;
}

void Nearby::offer(const NotePill& pill, double seconds)
{
    if (m_setup.pill)
        m_setup.pill(pill, seconds);
}
