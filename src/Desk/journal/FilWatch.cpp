#include "Desk/journal/FilWatch.h"

#include "Desk/journal/FilRules.h"
#include "Desk/journal/FilStore.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"

#include <QCoreApplication>

namespace {

constexpr double kAway = 900;     // s away before a return is summed up
constexpr double kLongCall = 300; // s of call before its pill
constexpr double kWakeDelay = 20; // s after a wake before the return counts
constexpr double kPillSeconds = 12;
constexpr int kPillRank = 2;

double seconds(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

FilWatch& FilWatch::shared()
{
    // the Desk's setup gives the lock reading and the charge
    static FilWatch* watch = new FilWatch(
        SessionEvents::shared(), [] { return false; }, WorkQueue::main(),
        [] { return QDateTime::currentDateTimeUtc(); }, FilStore::shared(),
        QCoreApplication::instance());
    return *watch;
}

FilWatch::FilWatch(SessionEvents& events, std::function<bool()> locked, WorkQueue& queue,
                   std::function<QDateTime()> now, FilStore& store, QObject* parent)
    : QObject(parent)
    , screenLocked(std::move(locked))
    , m_events(events)
    , m_queue(queue)
    , m_now(std::move(now))
    , m_store(store)
{
    offer = [](const NotePill& pill) {
        TovoPills::shared().offer(PillContent{pill}, kPillSeconds, kPillRank, false);
    };
}

void FilWatch::start()
{
    if (m_started)
        return;
    m_started = true;
    m_store.load();
    TovoPills::shared().onShow = guarded(this, [this](const PillContent& content) {
        if (const std::optional<FilRow> row = FilRules::row(content, m_now()))
            m_store.add(*row);
    });
    connect(&m_events, &SessionEvents::aboutToSleep, this, [this] { left(); });
    connect(&m_events, &SessionEvents::woke, this,
            [this] { m_wakeWork = m_queue.after(kWakeDelay, this, [this] { back(true); }); });
    logLine("[fil]", QStringLiteral("watch started"));
}

void FilWatch::lock()
{
    left();
}

void FilWatch::unlock()
{
    back(false);
}

std::optional<int> FilWatch::chargeNow() const
{
    return charge ? charge() : std::nullopt;
}

NotePill FilWatch::pill(const QString& id, const QString& title, const QString& line,
                        const QString& symbol) const
{
    return {.id = id,
            .title = title,
            .line = line,
            .symbol = symbol,
            .tint = NotePill::Tint::plain,
            .action = NotePill::Action::of(NotePill::Action::Kind::openFil),
            .rank = kPillRank,
            .keepText = false};
}

void FilWatch::left()
{
    if (m_awayFrom)
        return; // the first of lock and sleep marks the leaving
    m_awayFrom = m_now();
    m_awayCharge = chargeNow();
}

void FilWatch::back(bool quietIfLocked)
{
    if (!m_awayFrom)
        return;
    if (quietIfLocked && screenLocked && screenLocked())
        return; // still away: the unlock calls again
    const QDateTime from = *m_awayFrom;
    m_awayFrom.reset();
    const QDateTime now = m_now();
    const double elapsed = seconds(from, now);
    if (elapsed < kAway)
        return;
    const std::optional<int> current = chargeNow();
    std::optional<int> drain;
    if (m_awayCharge && current)
        drain = *m_awayCharge - *current;
    const QString title = QStringLiteral("Away ") + FilRules::span(elapsed);
    const QString line = FilRules::summary(m_store.rows(), from, now, drain)
                             .value_or(QStringLiteral("Nothing seen while you were away"));
    const QString symbol = QStringLiteral("clock.arrow.circlepath");
    m_store.add({FilRow::newId(), now, QStringLiteral("away"), title, line, symbol, std::nullopt});
    if (offer)
        offer(pill(QStringLiteral("away"), title, line, symbol));
}

void FilWatch::callState(bool active)
{
    if (active) {
        if (!m_callFrom)
            m_callFrom = m_now();
        return;
    }
    if (!m_callFrom)
        return;
    const QDateTime from = *m_callFrom;
    m_callFrom.reset();
    const QDateTime now = m_now();
    if (seconds(from, now) < kLongCall)
        return;
    const std::optional<QString> line = FilRules::summary(m_store.rows(), from, now, std::nullopt);
    if (line && offer)
        offer(pill(QStringLiteral("away.call"), QStringLiteral("After the call"), *line,
                   QStringLiteral("phone.down.fill")));
}

void FilWatch::network(bool up)
{
    if (!up) {
        m_netDownAt = m_now(); // a second drop moves the start to the later one
        return;
    }
    if (!m_netDownAt)
        return;
    const QDateTime from = *m_netDownAt;
    m_netDownAt.reset();
    const QDateTime now = m_now();
    m_store.add({FilRow::newId(), now, QStringLiteral("network"), QStringLiteral("Network dropped"),
                 QStringLiteral("down ") + FilRules::span(seconds(from, now)),
                 QStringLiteral("wifi.exclamationmark"), std::nullopt});
}

void FilWatch::track(const QString& title, const QString& artist)
{
    if (title.isEmpty())
        return;
    m_store.add({FilRow::newId(), m_now(), QStringLiteral("track"), title, artist,
                 QStringLiteral("music.note"), std::nullopt});
}
