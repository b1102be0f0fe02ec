#pragma once

#include "Desk/nearby/NearbyDiscovery.h"
#include "Desk/nearby/NearbyEndpoint.h"
#include "Desk/nearby/NearbyFiles.h"
#include "Desk/nearby/NearbyNet.h"
#include "Desk/nearby/NearbyRules.h"
#include "Desk/nearby/NearbySightings.h"
#include "pills/NotePill.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class NearbyListener;
class NearbyRadio;
class NearbyTrust;

// The one model of the nearby-computers feature: what is stored, the
// discovery of other computers, pairing, and sending files and voice clips.
// It lives on the GUI thread; its connections run on the nearby thread.
class Nearby : public QObject
{
    Q_OBJECT
public:
    struct Peer
    {
        QString id;
        QString name; // as advertised; "Mac" when that part is empty
        std::optional<NearbyEndpoint> endpoint;
        bool operator==(const Peer&) const = default;
    };
    struct Row
    {
        QString id;
        QString name;
        bool online = false;
        bool paired = false;
        bool close = false;
        std::optional<int> rssi; // the latest reading
        bool operator==(const Row&) const = default;
    };
    struct DropTarget
    {
        QString id;
        QString name;
        bool operator==(const DropTarget&) const = default;
    };

    // What the model is built on; shared() gives the real ones.
    struct Setup
    {
        std::function<Defaults&()> settings;
        NearbyFiles::Folders folders;
        std::unique_ptr<NearbyDiscovery> discovery;
        std::function<void(const NotePill&, double seconds)> pill; // offers a pill
        QHostAddress listenAddress = QHostAddress::Any;
        NearbyNet::Limits limits;
        std::function<double()> clock;          // seconds; steady
        std::function<QString()> computerName;  // empty: "Mac"
        std::function<bool()> bluetoothAllowed; // BlueZ reports an adapter
        // The Bluetooth radio for this computer's id; none: no radio.
        std::function<std::unique_ptr<NearbyRadio>(const QString& id)> radio;
    };

    static Nearby& shared();
    explicit Nearby(Setup setup, QObject* parent = nullptr);
    ~Nearby() override;

    // Observed.
    const QList<Peer>& peers() const { return m_peers; }
    const NearbyRules::PairTable& paired() const { return m_paired; }
    const QMap<QString, QString>& asking() const { return m_asking; }
    const QMap<QString, QList<int>>& rssi() const { return m_rssi; }
    void setPeers(const QList<Peer>& peers);
    void setPaired(const NearbyRules::PairTable& paired);
    void setRssi(const QMap<QString, QList<int>>& rssi);

    // Not observed.
    const QMap<QString, QString>& askingTokens() const { return m_askingTokens; }
    const QMap<QString, QString>& proposed() const { return m_proposed; }

    // The feature's switch, its mode and the listener.
    void start();
    void stop();
    void startRadio();
    // Drops the radio and its readings (the close-only option went off).
    void stopRadio();
    bool radioRunning() const { return m_radio != nullptr; }
    // The port this computer listens on; none while not listening.
    std::optional<quint16> port() const;

    QString myID();
    QString myName();
    bool closeOnly() const;

    bool isClose(const QString& id) const;
    QList<Row> rows() const;
    QList<DropTarget> dropTargets() const;
    // The paired computers a file can go to now, each once, named as paired;
    // near or not.
    QList<DropTarget> pairedOnline() const;
    // A Bluetooth reading of `id`, in dBm, taken now; only readings of
    // computers that are announced or paired are kept.
    void seen(const QString& id, int rssi);

    // Messages that the receiver took, on the GUI thread.
    void incoming(const NearbyRules::Header& header, const QHostAddress& from);
    void received(const NearbyRules::Header& header, const QString& location);
    void accept(const QString& id);
    void say(const QString& title, const QString& line);

    void pair(const QString& id);
    void forget(const QString& id);
    void send(const QStringList& files, const QString& to);
    void sendClip(const QString& clip, double seconds, const QString& to);

    // The side drop's start and stop.
    std::function<void()> sideDropStart;
    std::function<void()> sideDropStop;

    // Pairing requests kept waiting at most; a newer one drops the oldest.
    static constexpr int maxAsking = 8;
    // How long an accept's answer may still go out once the asker is back.
    static constexpr double owedFor = 600;

signals:
    void peersChanged();
    void pairedChanged();
    void askingChanged();
    void rssiChanged();
    void changed();

private:
    // An accepted request whose "pairOK" has not been taken yet.
    struct Owed
    {
        QString name;
        QString token;
        QHostAddress from; // where the request came from: the answer goes only there
        double at = 0;     // when it was accepted
    };

    Defaults& settings() const;
    double now() const;
    void listen();
    void retryLater();
    void browsed(const QList<NearbyDiscovery::Found>& all);
    void setAsking(const QMap<QString, QString>& asking);
    void keepSightingsOfPeers();
    void takeSightings();
    void record(const NearbySightings::Batch& batch);
    void dropAsking(const QString& id);
    void writePaired();
    void offer(const NotePill& pill, double seconds);
    // `first`: the answer of the accept itself, which may be owed once more.
    void sendPairOK(const QString& id, const Owed& owed, const NearbyEndpoint& to, bool first);
    static bool sameHost(QHostAddress a, QHostAddress b);
    void payOwed();
    std::optional<std::pair<QStringList, NearbyEndpoint>> reachable(const QString& id) const;
    NearbyRules::Header header(const QString& kind);

    Setup m_setup;
    std::shared_ptr<NearbyRelay> m_relay;
    std::shared_ptr<NearbyTrust> m_trust;
    std::shared_ptr<NearbySightings> m_sightings; // filled on the radio's thread

    QList<Peer> m_peers;
    NearbyRules::PairTable m_paired;
    QMap<QString, QString> m_asking;
    QMap<QString, QList<int>> m_rssi;
    QMap<QString, QString> m_askingTokens;
    QMap<QString, QString> m_proposed;
    QMap<QString, double> m_seenAt;
    QMap<QString, QHostAddress> m_askingFrom; // where each waiting request came from
    QStringList m_askingOrder;                // oldest first
    QMap<QString, Owed> m_owed;
    QPointer<NearbyListener> m_listener;
    std::unique_ptr<NearbyRadio> m_radio;
    bool m_browsing = false;
    bool m_partsPurged = false;    // part files of an earlier run go once
    std::optional<QString> m_name; // the computer's name, read at start
};
