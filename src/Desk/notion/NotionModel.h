#pragma once

#include "Desk/DeskEvent.h"
#include "Desk/notion/NotionClient.h"
#include "Desk/notion/NotionSource.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class HttpClient;
class Keychain;
class QTimer;
class SessionEvents;
class TimeEvents;

// Where the Notion model's key, settings, clock and wakes come from; shared()
// uses the real ones.
struct NotionServices
{
    Keychain& keychain;
    Defaults& settings;
    TimeEvents* time = nullptr;       // day, clock and zone changes
    SessionEvents* session = nullptr; // wake from sleep
    // Tests only: authorities the client trusts beside the system's.
    QList<QSslCertificate> extraAuthorities;
    std::function<QDateTime()> now;           // empty: the wall clock
    std::function<QTimeZone()> zone;          // empty: the system zone
    std::function<bool()> keepsNotion;        // empty: the mode in force
    std::function<bool()> porcelain;          // empty: the look in force
    std::function<bool(const QUrl&)> openUrl; // empty: the desktop's opener
    // Whether some application opens links of a scheme; empty: xdg-mime.
    std::function<void(const QString& scheme, QObject* context, std::function<void(bool)> answer)>
        handlesScheme;
};

// The dated pages of the user's Notion data sources on the Desk's agenda:
// the integration key, the data sources shared with it, the pages of today
// and tomorrow, and the user's choices of sources and date properties.
class NotionModel : public QObject
{
    Q_OBJECT
public:
    struct State
    {
        enum class Kind { off, checking, ready, failed };
        Kind kind = Kind::off;
        QString text; // failed only: shown to the user as it stands

        bool operator==(const State&) const = default;
        static State failed(const QString& text) { return {Kind::failed, text}; }
    };

    static NotionModel& shared();
    explicit NotionModel(const NotionServices& services, QObject* parent = nullptr);
    ~NotionModel() override;

    const State& state() const { return m_state; }
    const QString& workspace() const { return m_workspace; }
    const QList<NotionSource>& sources() const { return m_sources; }
    const QList<DeskEvent>& items() const { return m_items; }
    const QSet<QString>& hidden() const { return m_hidden; }
    const QMap<QString, QString>& dateChoice() const { return m_dateChoice; }
    const QStringList& skipped() const { return m_skipped; }
    const std::optional<QDateTime>& lastRead() const { return m_lastRead; }
    bool hasKey() const { return m_hasKey; }
    // A read is under way; another refresh is dropped meanwhile.
    bool reading() const { return m_running; }

    // Loads the choices and, once, the stored key; reads when the mode keeps Notion.
    // The keyring is asked only when the settings say a key may be kept.
    void start();
    // Reads the agenda again, the data sources too when `full`; nothing
    // without a key or while a read runs.
    void refresh(bool full);
    // Reads when the last read is old and the last try not too recent.
    void refreshIfStale();
    // Verifies the key with Notion, keeps it in the keyring, then reads.
    void connect(const QString& key);
    // Forgets the key, the data sources and the items; keeps the choices.
    void disconnect();
    void setShown(const QString& sourceID, bool shown);
    void setDate(const QString& sourceID, const QString& propID);
    // The simple or full mode took effect.
    void modeChanged();
    // The page in the Notion app when one handles its links, else on the web.
    void open(const DeskEvent& event);

    // The rule the model reads a source by: the stored choice, else the default.
    static std::optional<NotionProp> chosenDate(const NotionSource& source,
                                                const QMap<QString, QString>& choice);

signals:
    void stateChanged();
    void workspaceChanged();
    void sourcesChanged();
    void itemsChanged();
    void hiddenChanged();
    void dateChoiceChanged();
    void skippedChanged();
    void lastReadChanged();
    void hasKeyChanged();

private:
    struct Read;
    using ReadPtr = std::shared_ptr<Read>;

    void setState(const State& state);
    void setWorkspace(const QString& workspace);
    void setSources(const QList<NotionSource>& sources);
    void setItems(const QList<DeskEvent>& items);
    void setHidden(const QSet<QString>& hidden);
    void setDateChoice(const QMap<QString, QString>& choice);
    void setSkipped(const QStringList& skipped);
    void setLastRead(const std::optional<QDateTime>& lastRead);
    void setHasKey(bool hasKey);

    bool keepsNotion() const { return m_keepsNotion(); }
    QDateTime now() const { return m_now(); }
    void begin();
    void observe();
    void stopTimer();
    // Cancels the running read: its answers publish nothing.
    void cancel();
    void loadChoices();
    // Whether the keyring may hold a key, by the settings alone.
    bool mayHoldKey();
    void verified(const QString& key, const NotionAnswer& answer);

    // The read (NotionModelRead.cpp).
    void read(bool full);
    void afterWorkspace(const ReadPtr& r);
    void searchPage(const ReadPtr& r, const std::optional<QString>& cursor);
    void fetchPartial(const ReadPtr& r, int index);
    void queryAll(const ReadPtr& r);
    void sourcesFailed(const ReadPtr& r, const NotionAnswer& why);
    void queryNext(const ReadPtr& r);
    void queryPage(const ReadPtr& r, const std::optional<QString>& cursor);
    void queried(const ReadPtr& r, const NotionAnswer& answer);
    void publish(const ReadPtr& r);
    void end(const ReadPtr& r);
    bool current(const ReadPtr& r) const;
    void call(const ReadPtr& r, const QByteArray& method, const std::optional<QString>& path,
              const std::optional<QByteArray>& body, std::function<void(const NotionAnswer&)> done);

    Keychain* m_keychain;
    Defaults* m_settings;
    TimeEvents* m_time;
    SessionEvents* m_session;
    std::function<QDateTime()> m_now;
    std::function<QTimeZone()> m_zone;
    std::function<bool()> m_keepsNotion;
    std::function<bool()> m_porcelain;
    std::function<bool(const QUrl&)> m_openUrl;
    std::function<void(const QString&, QObject*, std::function<void(bool)>)> m_handlesScheme;
    HttpClient* m_http; // the model's own client, a child
    std::unique_ptr<NotionClient> m_client;

    State m_state;
    QString m_workspace;
    QList<NotionSource> m_sources;
    QList<DeskEvent> m_items;
    QSet<QString> m_hidden;
    QMap<QString, QString> m_dateChoice; // source id -> date property id
    QStringList m_skipped;
    std::optional<QDateTime> m_lastRead;
    bool m_hasKey = false;
    std::optional<QString> m_key;           // in memory only
    QTimer* m_timer = nullptr;              // the porcelain look's 300 s reads
    bool m_running = false;                 // a read is under way
    quint64 m_generation = 0;               // bumped by every cancel; old answers are dropped
    std::optional<QDateTime> m_sourcesRead; // the start of the last good search
    std::optional<QDateTime> m_lastTry;     // refreshIfStale's last read
    bool m_observing = false;
    QTimeZone m_calendar; // the zone of the reading window
};
