#include "pills/StageCenter.h"

#include "base/Log.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/StrictTimer.h"
#include "ui/MT.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRipeSeconds = 10;
constexpr double kCycleSeconds = 6;
constexpr int kCycleRank = 9;
constexpr double kFocusReset = 6;     // s after the last swipe
constexpr double kMinDelay = 0.5;     // s
constexpr double kActivityNear = 300; // s
constexpr double kLateReport = 2;     // s
constexpr double kLipWidth = 200;     // pt

QList<QString> idsOf(const QList<StageItem>& items)
{
    QList<QString> ids;
    ids.reserve(items.size());
    for (const StageItem& item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

StageCenter& StageCenter::shared()
{
    static QPointer<StageCenter> instance;
    if (!instance) {
        std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
        instance = new StageCenter({.queue = WorkQueue::main(),
                                    .clock = [] { return QDateTime::currentDateTimeUtc(); },
                                    .timer = *timer,
                                    .pills = TovoPills::shared(),
                                    .session = &SessionEvents::shared()},
                                   QCoreApplication::instance());
        timer.release()->setParent(instance);
    }
    return *instance;
}

StageCenter::StageCenter(const StageServices& services, QObject* parent)
    : QObject(parent)
    , m_queue(&services.queue)
    , m_clock(services.clock)
    , m_timer(&services.timer)
    , m_pills(&services.pills)
    , m_session(services.session)
    , m_haptic(services.haptic)
    , m_log(services.log)
{
    if (!m_haptic)
        m_haptic = [] { MT::haptic(Haptics::Pattern::alignment); };
    if (!m_log)
        m_log = [](const QString& text) { Log::line("[stage]", text); };
    connect(m_timer, &StrictTimer::fired, this, &StageCenter::fired);
    // the wall clock was set: the armed time is stale, the items' times are not
    connect(m_timer, &StrictTimer::clockSet, this, &StageCenter::recompute);
}

StageCenter::~StageCenter()
{
    m_timer->cancel();
}

void StageCenter::register_(const QString& name, Provider provider)
{
    m_sources[name] = std::move(provider);
    refresh();
}

void StageCenter::start()
{
    if (m_started)
        return;
    m_started = true;
    observe();
    if (m_session)
        connect(m_session, &SessionEvents::woke, this, &StageCenter::recompute);
}

void StageCenter::observe()
{
    // one held item serves every change until it runs
    const auto changed = [this] {
        if (!m_changed.pending())
            m_changed = m_queue->after(0, this, [this] { refresh(); });
    };
    for (const StageHooks::Watch* watch : {&hooks.repliesChanged, &hooks.eventsChanged,
                                           &hooks.sessionsChanged, &hooks.reasonsChanged})
        if (*watch)
            (*watch)(this, changed);
}

void StageCenter::refresh()
{
    if (m_pending)
        return;
    m_pending = true;
    m_recompute = m_queue->after(0, this, [this] {
        m_pending = false;
        recompute();
    });
}

void StageCenter::recompute()
{
    const QDateTime now = m_clock();
    QList<StageItem> all;
    for (const auto& [name, provider] : m_sources)
        all.append(provider());
    const QList<StageItem> ordered = StageCore::order(all, now);

    const QList<QString> ids = idsOf(ordered);
    const QSet<QString> present(ids.begin(), ids.end());
    m_ripened.removeIf([&](const QString& id) { return !present.contains(id); });
    for (const StageItem& item : StageCore::ripening(ordered, now, m_ripened)) {
        m_ripened.insert(item.id);
        const PillContent pill = pillOf(item);
        m_pills->offer(pill, kRipeSeconds, StageCore::rank(pill), false);
    }

    if (ids != idsOf(m_model.items()) && m_model.focus() != 0)
        m_model.setFocus(0);
    m_model.setItems(ordered);
    m_model.setMuted(hooks.mutedNow && hooks.mutedNow());
    schedule(StageCore::nextWake(ordered, now, m_ripened, kLipWidth));
}

void StageCenter::schedule(const std::optional<QDateTime>& due)
{
    m_timer->cancel();
    m_due.reset();
    m_activity = false;
    if (!due)
        return;
    const QDateTime present = m_clock();
    const double delay = std::max(present.msecsTo(*due) / 1000.0, kMinDelay);
    m_due = due;
    m_timer->arm(present.addMSecs(std::llround(delay * 1000)));
    m_activity = delay <= kActivityNear;
}

void StageCenter::fired()
{
    if (!m_due)
        return;
    const double late = m_due->msecsTo(m_clock()) / 1000.0;
    if (late > kLateReport)
        m_log(QString::asprintf("wake landed %.1f s late", late));
    recompute();
}

void StageCenter::cycle(int step)
{
    const QList<StageItem>& items = m_model.items();
    if (items.isEmpty())
        return;
    const int d = step < 0 ? -1 : 1;
    const int n = int(items.size());
    const int focus = ((m_model.focus() + d) % n + n) % n;
    const StageItem item = items[focus];
    m_model.setFocus(focus);
    m_pills->offer(pillOf(item), kCycleSeconds, kCycleRank, false);
    m_haptic();
    m_focusReset.cancel();
    m_focusReset = m_queue->after(kFocusReset, this, [this] { m_model.setFocus(0); });
}

PillContent StageCenter::pillOf(const StageItem& item) const
{
    if (item.pill)
        return *item.pill;
    return NotePill{.id = QStringLiteral("stage:") + item.id,
                    .title = item.title,
                    .line = item.line,
                    .symbol = item.symbol,
                    .tint = item.tint,
                    .action = item.action,
                    .rank = toRaw(item.cls),
                    .keepText = false};
}
