#include "shell/AgentVeil.h"

#include "base/Defaults.h"
#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace AgentVeil {
namespace {

constexpr qint64 kWindowMs = 900 * 1000;
constexpr int kRecheckMs = 60 * 1000;
constexpr char kVeilKey[] = "agent";

struct State
{
    std::function<Dates()> source;
    bool observing = false;
    QPointer<QTimer> recheck; // the pending re-check, owned by the application
};

State& state()
{
    static State value;
    return value;
}

Dates read()
{
    return state().source ? state().source() : Dates{};
}

void apply(const Dates& dates)
{
    const VeilReasons r = reasons(dates, QDateTime::currentDateTimeUtc(), enabled());
    VeilCenter::shared().external(QString::fromLatin1(kVeilKey), r);
    State& s = state();
    if (s.recheck) {
        s.recheck->stop();
        s.recheck->deleteLater();
    }
    s.recheck = nullptr;
    if (r.empty())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        timer->deleteLater();
        refresh();
    });
    timer->start(kRecheckMs);
    s.recheck = timer;
}

} // namespace

VeilReasons reasons(const Dates& working, const QDateTime& now, bool on)
{
    if (!on || working.empty())
        return {};
    const bool recent = std::any_of(working.begin(), working.end(), [&now](const QDateTime& d) {
        return d.msecsTo(now) < kWindowMs;
    });
    return recent ? VeilReasons{VeilReason::agentAtWork()} : VeilReasons{};
}

bool enabled()
{
    return Defaults::standard().boolOr(QStringLiteral("veil.agent"), true);
}

void setSource(std::function<Dates()> working)
{
    state().source = std::move(working);
}

void observe()
{
    state().observing = true;
    apply(read());
}

void sessionsChanged()
{
    if (!state().observing || !QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { observe(); });
}

void refresh()
{
    apply(read());
}

bool recheckPending()
{
    return state().recheck && state().recheck->isActive();
}

} // namespace AgentVeil
