#include "privacy/Ririrad.h"

#include "history/WeekLog.h"
#include "platform/dbus/NetworkLinks.h"
#include "platform/dbus/PowerSource.h"
#include "privacy/RiriradRules.h"

#include <QCoreApplication>

#include <time.h>

namespace {

constexpr double kRejudge = 45; // s after a charger loss

// Both instants on the boot clock, as dates: the window rule then measures boot seconds.
QDateTime onBootScale(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), QTimeZone::utc());
}

double bootSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

Ririrad& Ririrad::shared()
{
    static PowerSource* power = &PowerSource::shared();
    static NetworkLinks* links = NetworkLinks::createSystem().release();
    static Ririrad* instance = [] {
        auto* r = new Ririrad(RiriradServices{
                                  .power = *power,
                                  .links = links,
                                  .queue = WorkQueue::main(),
                                  .wall = [] { return QDateTime::currentDateTimeUtc(); },
                                  .boot = bootSeconds,
                                  .zone = [] { return QTimeZone::systemTimeZone(); },
                              },
                              QCoreApplication::instance());
        r->onWeekCut = [] { WeekLog::shared().cut(); };
        r->onWeekCutEnded = [](double seconds) { WeekLog::shared().cutEnded(seconds); };
        // the services go with the watcher, before the application object
        power->setParent(r);
        links->setParent(r);
        return r;
    }();
    return *instance;
}

Ririrad::~Ririrad() = default;

Ririrad::Ririrad(const RiriradServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{}

void Ririrad::start()
{
    if (m_started)
        return;
    m_started = true;
    const PowerSource::Reading r = m_services.power.reading();
    if (r.available)
        m_onAC = r.onAC;
    connect(&m_services.power, &PowerSource::readingChanged, this, &Ririrad::powerChanged);
    if (!m_services.links)
        return;
    connect(m_services.links, &NetworkLinks::changed, this, &Ririrad::linksChanged);
    linksChanged();
}

void Ririrad::linksChanged()
{
    const NetworkLinks::State s = m_services.links->state();
    netChanged(Link::wifi, s.wifi);
    netChanged(Link::wired, s.wired);
}

Ririrad::Instant Ririrad::instant() const
{
    return {.wall = m_services.wall(), .boot = m_services.boot()};
}

void Ririrad::powerChanged()
{
    const PowerSource::Reading r = m_services.power.reading();
    if (!r.available)
        return;
    if (m_onAC == r.onAC)
        return;
    const bool first = !m_onAC;
    m_onAC = r.onAC;
    if (first)
        return; // the first reading only sets the state
    const Instant t = instant();
    if (!r.onAC) {
        m_acLost = t;
        judge();
        m_check.cancel();
        m_check = m_services.queue.after(kRejudge, this, [this] { judge(); });
        return;
    }
    m_check.cancel();
    if (m_cutAt) {
        const double s = t.boot - m_cutAt->boot;
        if (s > 0 && onWeekCutEnded)
            onWeekCutEnded(s);
        if (onPill)
            onPill(RiriradRules::back(s));
    }
    m_acLost.reset();
    m_cutAt.reset();
    if (onStage)
        onStage();
}

void Ririrad::netChanged(Link link, bool up)
{
    const bool wasUp = m_wifiUp || m_wiredUp;
    m_netSeen = true;
    (link == Link::wifi ? m_wifiUp : m_wiredUp) = up;
    if (m_wifiUp || m_wiredUp) {
        m_netDown.reset();
        if (!wasUp && onNetwork)
            onNetwork(true);
        return;
    }
    if (!wasUp)
        return;
    m_netDown = instant();
    judge();
    if (onNetwork)
        onNetwork(false);
}

void Ririrad::judge()
{
    if (m_cutAt)
        return;
    if (!m_acLost || !m_onAC || *m_onAC || !m_netDown)
        return;
    if (!RiriradRules::isCut(onBootScale(m_acLost->boot), onBootScale(m_netDown->boot)))
        return;
    m_cutAt = m_acLost;
    if (onWeekCut)
        onWeekCut();
    if (onPill)
        onPill(RiriradRules::onset(m_acLost->wall, m_services.zone()));
    if (onStage)
        onStage();
}

QList<StageItem> Ririrad::stageItems() const
{
    if (!m_cutAt)
        return {};
    const PowerPill p = RiriradRules::onset(m_cutAt->wall, m_services.zone());
    return {StageItem{.id = QStringLiteral("cut"),
                      .cls = StageClass::personal,
                      .title = p.title,
                      .line = p.line,
                      .symbol = p.symbol,
                      .tint = NotePill::Tint::amber,
                      .action = NotePill::Action::of(NotePill::Action::Kind::none)}};
}
