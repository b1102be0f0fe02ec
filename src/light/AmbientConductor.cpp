#include "light/AmbientConductor.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "ui/MT.h"

namespace {

template <typename T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString toRaw(AmbientPhase phase)
{
    switch (phase) {
    case AmbientPhase::off:
        return QStringLiteral("off");
    case AmbientPhase::waking:
        return QStringLiteral("waking");
    case AmbientPhase::playing:
        return QStringLiteral("playing");
    case AmbientPhase::embers:
        return QStringLiteral("embers");
    case AmbientPhase::sleeping:
        return QStringLiteral("sleeping");
    }
    return {};
}

ConductorCore::Edge ConductorCore::input(bool hasSource, bool playing, double now)
{
    if (!hasSource) {
        phase = AmbientPhase::off;
        deadline.reset();
        return {};
    }
    switch (phase) {
    case AmbientPhase::off:
        if (playing) {
            phase = AmbientPhase::waking;
            deadline = now + waking;
            return {.spark = true};
        }
        phase = AmbientPhase::sleeping;
        deadline.reset();
        return {};
    case AmbientPhase::waking:
    case AmbientPhase::playing:
        if (playing)
            return {};
        phase = AmbientPhase::embers;
        deadline = now + embers;
        return {.pause = true};
    case AmbientPhase::embers:
    case AmbientPhase::sleeping:
        if (!playing)
            return {};
        phase = AmbientPhase::waking;
        deadline = now + waking;
        return {.spark = true};
    }
    return {};
}

void ConductorCore::step(double now)
{
    if (!deadline || now < *deadline - 1e-9)
        return;
    deadline.reset();
    if (phase == AmbientPhase::waking)
        phase = AmbientPhase::playing;
    else if (phase == AmbientPhase::embers)
        phase = AmbientPhase::sleeping;
}

AmbientConductor::AmbientConductor(QObject* parent)
    : QObject(parent)
{
    m_core.waking = 0.6 * MT::slowmo();
    m_core.embers = 8 * MT::slowmo();
    m_work.setSingleShot(true);
    m_work.setTimerType(Qt::PreciseTimer);
    connect(&m_work, &QTimer::timeout, this, &AmbientConductor::fire);
    connect(&MT::Notifier::shared(), &MT::Notifier::envChanged, this, &AmbientConductor::publish);
}

double AmbientConductor::now() const
{
    return clock ? clock() : Clock::now();
}

void AmbientConductor::setPlayback(bool hasSource, bool playing)
{
    if (hasSource == m_hasSource && playing == m_playing)
        return;
    m_hasSource = hasSource;
    m_playing = playing;
    const ConductorCore::Edge edge = m_core.input(hasSource, playing, now());
    if (edge.spark) {
        m_playSpark = QUuid::createUuid();
        emit playSparkChanged();
    }
    if (edge.pause) {
        m_pauseEvent = QUuid::createUuid();
        emit pauseEventChanged();
    }
    schedule();
    publish();
}

void AmbientConductor::setVisible(bool visible)
{
    if (!assign(m_visible, visible))
        return;
    Log::line("[conductor]", QStringLiteral("visible=") + boolText(visible));
    emit visibleChanged();
    publish();
}

void AmbientConductor::setCharging(bool on)
{
    if (!assign(m_charging, on))
        return;
    Log::line("[conductor]", QStringLiteral("charging=") + boolText(on));
    emit chargingChanged();
    publish();
}

void AmbientConductor::schedule()
{
    m_work.stop();
    if (!m_core.deadline)
        return;
    const double wait = std::max(0.0, *m_core.deadline - now());
    // round up: the step never fires before its deadline
    m_work.start(int(std::ceil(wait * 1000)));
}

void AmbientConductor::fire()
{
    m_core.step(now());
    schedule();
    publish();
}

void AmbientConductor::publish()
{
    const bool v = m_visible;
    const bool r = MT::reduceMotion();
    const bool p = MT::lowPower();
    const AmbientPhase ph = m_core.phase;
    const bool lit =
        ph == AmbientPhase::waking || ph == AmbientPhase::playing || ph == AmbientPhase::embers;
    bool any = false;
    if (assign(m_phase, ph)) {
        Log::line("[conductor]", toRaw(ph));
        emit phaseChanged();
        any = true;
    }
    const auto set = [&any](bool& field, bool value, void (AmbientConductor::*signal)(),
                            AmbientConductor* self) {
        if (assign(field, value)) {
            emit(self->*signal)();
            any = true;
        }
    };
    set(m_lit, lit, &AmbientConductor::litChanged, this);
    set(m_auraLive, lit && v && !r, &AmbientConductor::auraLiveChanged, this);
    set(m_spectrumLive, lit && v, &AmbientConductor::spectrumLiveChanged, this);
    set(m_interiorLive, lit && v && !r && !p, &AmbientConductor::interiorLiveChanged, this);
    set(m_rimLive, lit && ph != AmbientPhase::embers && v, &AmbientConductor::rimLiveChanged, this);
    set(m_antsLive, v && !r, &AmbientConductor::antsLiveChanged, this);
    set(m_chargeLive, m_charging && v, &AmbientConductor::chargeLiveChanged, this);
    if (any)
        emit changed();
}
