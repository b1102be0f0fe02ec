// The idle counts that come over the bus: GNOME's Mutter and logind. Both are
// kept current by the source's own signals, so an ask reads a cached value.
#include "base/Clock.h"
#include "platform/IdleClock.h"
#include "platform/IdleTime.h"
#include "platform/dbus/BusAsk.h"
#include "platform/dbus/BusNameOwner.h"
#include "platform/dbus/LogindSession.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace {

constexpr int kTimeoutMs = 2000;

constexpr char kMutter[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMutterPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// Mutter's monitor: its count once at the start, then its watches. An idle
// watch fires after IdleClock::notice s of stillness; a user-active watch,
// armed then, fires once at the next input.
class MutterIdle final : public QObject, public IdleTime
{
    Q_OBJECT
public:
    MutterIdle(const QDBusConnection& bus, std::function<double()> now)
        : m_bus(bus)
        , m_now(now ? std::move(now) : &Clock::now)
        , m_clock(IdleClock::notice, m_now())
    {
        m_owner = new BusNameOwner(m_bus, s(kMutter), this);
        m_bus.connect(QString(), s(kMutterPath), s(kMutter), s("WatchFired"), this,
                      SLOT(onWatchFired(QDBusMessage)));
        ask(s("AddIdleWatch"), {QVariant::fromValue(qulonglong(IdleClock::notice * 1000))},
            [this](const QVariant& id) { m_idleWatch = id.toUInt(); });
        count();
    }

    std::optional<double> seconds() override
    {
        if (!m_known || m_failed)
            return std::nullopt;
        return m_clock.seconds(m_now());
    }

private slots:
    void onWatchFired(const QDBusMessage& m)
    {
        if (!m_owner->owns(m.service()) || m.arguments().isEmpty())
            return;
        const uint id = m.arguments().constFirst().toUInt();
        if (m_idleWatch && id == *m_idleWatch) {
            m_clock.idled(m_now());
            armActive();
        } else if (m_activeWatch && id == *m_activeWatch) {
            // a user-active watch fires once and is gone
            m_activeWatch.reset();
            m_arming = false;
            m_clock.resumed(m_now());
        }
    }

private:
    // A call whose answer `take` gets; a call that fails leaves the count
    // unknown, as a watch missing would leave it wrong.
    void ask(const QString& method, const QVariantList& args,
             std::function<void(const QVariant& answer)> take)
    {
        QDBusMessage m =
            QDBusMessage::createMethodCall(s(kMutter), s(kMutterPath), s(kMutter), method);
        m.setArguments(args);
        BusAsk::later(
            m_bus, m, kTimeoutMs, this, [this, take = std::move(take)](const QDBusMessage& reply) {
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    take(reply.arguments().constFirst());
                else
                    m_failed = true;
            });
    }

    void count()
    {
        ask(s("GetIdletime"), {}, [this](const QVariant& ms) {
            m_clock.learned(ms.toULongLong() / 1000.0, m_now());
            m_known = true;
            if (m_clock.idle())
                armActive();
        });
    }

    // Asked once the user is idle. Input between the idle notice and the
    // watch's arrival would fire nothing: the count asked after it shows it.
    void armActive()
    {
        if (std::exchange(m_arming, true))
            return;
        ask(s("AddUserActiveWatch"), {},
            [this](const QVariant& id) { m_activeWatch = id.toUInt(); });
        count();
    }

    QDBusConnection m_bus;
    std::function<double()> m_now;
    IdleClock m_clock;
    BusNameOwner* m_owner = nullptr; // of Mutter's name; child
    bool m_known = false;            // the first count has come
    bool m_failed = false;           // a call failed: the watches cannot be trusted
    std::optional<uint> m_idleWatch;
    std::optional<uint> m_activeWatch;
    bool m_arming = false; // a user-active watch is asked for or armed
};

// logind's hint for the login session. Only a graphical session's hint is
// the desktop's word; a text session's comes from its terminal, which a
// compositor started there never reads.
//
// How precise: the desktop sets the hint after an idle delay of its own, and
// logind keeps the time it was set, so the count is the time since then, less
// than the time since the last input by that delay. While the hint is off the
// count is unknown.
class LogindIdle final : public QObject, public IdleTime
{
    Q_OBJECT
public:
    LogindIdle(const QDBusConnection& bus, const QString& sessionPath, std::function<double()> now)
        : m_bus(bus)
        , m_now(now ? std::move(now) : &Clock::now)
    {
        m_owner = new BusNameOwner(m_bus, s(LogindSession::service), this);
        if (!sessionPath.isEmpty())
            watch(sessionPath);
        else
            LogindSession::find(m_bus, this, [this](const QString& path, const QString&) {
                if (!path.isEmpty())
                    watch(path);
            });
    }

    std::optional<double> seconds() override
    {
        if (!m_graphical || !m_hint)
            return std::nullopt;
        return std::max(m_now() - m_since, 0.0);
    }

private slots:
    void onProperties(const QDBusMessage& m)
    {
        if (!m_owner->owns(m.service()) || m.path() != m_path || m.arguments().size() < 2 ||
            m.arguments().at(0).toString() != s(LogindSession::interface))
            return;
        take(qdbus_cast<QVariantMap>(m.arguments().at(1)));
    }

private:
    void watch(const QString& path)
    {
        m_path = path;
        m_bus.connect(QString(), path, s(kProperties), s("PropertiesChanged"), this,
                      SLOT(onProperties(QDBusMessage)));
        QDBusMessage all = QDBusMessage::createMethodCall(s(LogindSession::service), path,
                                                          s(kProperties), s("GetAll"));
        all << s(LogindSession::interface);
        BusAsk::later(m_bus, all, kTimeoutMs, this, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                take(qdbus_cast<QVariantMap>(reply.arguments().constFirst()));
        });
    }

    void take(const QVariantMap& props)
    {
        const QVariant type = props.value(s("Type"));
        if (type.isValid())
            m_graphical = QStringList{s("x11"), s("wayland"), s("mir")}.contains(type.toString());
        const QVariant hint = props.value(s("IdleHint"));
        if (hint.typeId() == QMetaType::Bool)
            m_hint = hint.toBool();
        // microseconds of the monotonic clock the media clock reads too
        const QVariant since = props.value(s("IdleSinceHintMonotonic"));
        if (since.isValid())
            m_since = since.toULongLong() / 1e6;
    }

    QDBusConnection m_bus;
    std::function<double()> m_now;
    BusNameOwner* m_owner = nullptr; // of logind's name; child
    QString m_path;                  // our session's object; empty until known
    bool m_graphical = false;
    bool m_hint = false;
    double m_since = 0; // monotonic s at which the hint last changed
};

} // namespace

std::unique_ptr<IdleTime> IdleTime::createMutter(const QDBusConnection& session,
                                                 std::function<double()> now)
{
    return std::make_unique<MutterIdle>(session, std::move(now));
}

std::unique_ptr<IdleTime> IdleTime::createLogind(const QDBusConnection& system,
                                                 const QString& sessionPath,
                                                 std::function<double()> now)
{
    return std::make_unique<LogindIdle>(system, sessionPath, std::move(now));
}

#include "IdleTimeBus.moc"
