#include "platform/kernel/TimeEvents.h"

#include "base/Log.h"
#include "platform/dbus/BusNameOwner.h"
#include "platform/kernel/StrictTimer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QPointer>
#include <QVariantMap>

#include <ctime>

namespace {

constexpr char kTimedate[] = "org.freedesktop.timedate1";
constexpr char kTimedatePath[] = "/org/freedesktop/timedate1";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

class SystemTimeEvents final : public TimeEvents
{
    Q_OBJECT
public:
    explicit SystemTimeEvents(Parts parts)
        : m_timer(std::move(parts.timer))
        , m_system(parts.system)
        , m_now(parts.now ? std::move(parts.now) : [] { return QDateTime::currentDateTimeUtc(); })
        , m_zone(parts.zone ? std::move(parts.zone) : [] { return QTimeZone::systemTimeZone(); })
    {
        connect(m_timer.get(), &StrictTimer::fired, this, &SystemTimeEvents::rearm);
        // the midnight timer is armed with cancel-on-set: it is the clock's watch too
        connect(m_timer.get(), &StrictTimer::clockSet, this, &SystemTimeEvents::clockSet);
        if (m_system.isConnected()) {
            m_timedate = new BusNameOwner(m_system, QString::fromLatin1(kTimedate), this);
            // QtDBus hands bus signals only to slots named by string
            m_system.connect(QString(), QString::fromLatin1(kTimedatePath),
                             QString::fromLatin1(kProperties), QStringLiteral("PropertiesChanged"),
                             this, SLOT(onProperties(QDBusMessage)));
        }
        arm();
    }

private slots:
    void onProperties(const QDBusMessage& m)
    {
        if (!m_timedate || !m_timedate->owns(m.service()) || m.arguments().size() < 2)
            return;
        if (m.arguments().at(0).toString() != QString::fromLatin1(kTimedate))
            return;
        const QString key = QStringLiteral("Timezone");
        const bool changed = qdbus_cast<QVariantMap>(m.arguments().at(1)).contains(key);
        const bool invalidated =
            m.arguments().size() > 2 && qdbus_cast<QStringList>(m.arguments().at(2)).contains(key);
        if (!changed && !invalidated)
            return;
        // the C library keeps the zone it read first until asked again
        ::tzset();
        Log::line("[time]", QStringLiteral("time zone changed"));
        emit timeZoneChanged();
        rearm();
    }

private:
    QDate today() const { return m_now().toTimeZone(m_zone()).date(); }

    void arm()
    {
        const QTimeZone zone = m_zone();
        m_day = m_now().toTimeZone(zone).date();
        m_timer->arm(m_day.addDays(1).startOfDay(zone));
    }

    // At midnight, and after a change of clock or zone, which may bring a new
    // date too.
    void rearm()
    {
        const bool newDay = today() != m_day;
        arm();
        if (newDay)
            emit dayChanged();
    }

    void clockSet()
    {
        emit clockChanged();
        rearm();
    }

    std::unique_ptr<StrictTimer> m_timer;
    QDBusConnection m_system;
    std::function<QDateTime()> m_now;
    std::function<QTimeZone()> m_zone;
    BusNameOwner* m_timedate = nullptr; // owner of org.freedesktop.timedate1; child
    QDate m_day;                        // the local date the timer was armed on
};

} // namespace

TimeEvents& TimeEvents::shared()
{
    static QPointer<TimeEvents> instance;
    if (!instance) {
        std::unique_ptr<TimeEvents> made = createSystem();
        made->setParent(QCoreApplication::instance());
        instance = made.release();
    }
    return *instance;
}

std::unique_ptr<TimeEvents> TimeEvents::createSystem()
{
    return create({.timer = StrictTimer::createSystem(), .system = QDBusConnection::systemBus()});
}

std::unique_ptr<TimeEvents> TimeEvents::create(Parts parts)
{
    return std::make_unique<SystemTimeEvents>(std::move(parts));
}

#include "TimeEvents.moc"
