#include "ui/MT.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Env.h"
#include "base/Log.h"
#include "base/Math.h"
#include "platform/dbus/SystemMotion.h"
#include "ui/Porcelain.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <map>

namespace MT {
namespace {

constexpr char kTemperamentKey[] = "motion.temperament";

struct Environment
{
    bool loaded = false;
    Temperament temperament = Temperament::lively;
    bool reduceMotion = false;
    bool lowPower = false;
};

Environment& env();

SystemMotion*& sourceSlot()
{
    static SystemMotion* slot = nullptr;
    return slot;
}

SystemMotion& source()
{
    auto& slot = sourceSlot();
    if (!slot) {
        static std::unique_ptr<SystemMotion> system = SystemMotion::createSystem();
        slot = system.get();
    }
    return *slot;
}

Environment& env()
{
    static Environment e;
    if (!e.loaded) {
        e.loaded = true;
        e.temperament = temperamentFromRaw(
            Defaults::standard().string(QString::fromLatin1(kTemperamentKey)).value_or(QString()));
        const SystemMotion::Reading r = source().reading();
        e.reduceMotion = e.temperament != Temperament::lively || forceReduce() || r.reduceMotion;
        e.lowPower = r.lowPower;
    }
    return e;
}

void refreshEnvironment(bool force)
{
    Environment& e = env();
    const SystemMotion::Reading r = source().reading();
    const bool reduce = e.temperament != Temperament::lively || forceReduce() || r.reduceMotion;
    const bool low = r.lowPower;
    if (!force && reduce == e.reduceMotion && low == e.lowPower)
        return;
    e.reduceMotion = reduce;
    e.lowPower = low;
    Log::line("[MT]", QStringLiteral("reduceMotion=%1 lowPower=%2")
                          .arg(reduce ? QStringLiteral("true") : QStringLiteral("false"),
                               low ? QStringLiteral("true") : QStringLiteral("false")));
    emit Notifier::shared().envChanged();
}

struct Throttles
{
    double lastHaptic = -std::numeric_limits<double>::infinity();
    std::map<DetentAxis, double> lastDetent;
};

Throttles& throttles()
{
    static Throttles t;
    return t;
}

} // namespace

QString toRaw(Temperament t)
{
    switch (t) {
    case Temperament::lively:
        return QStringLiteral("lively");
    case Temperament::calm:
        return QStringLiteral("calm");
    case Temperament::still:
        return QStringLiteral("still");
    }
    return QStringLiteral("lively");
}

Temperament temperamentFromRaw(const QString& raw)
{
    for (const Temperament t : allTemperaments)
        if (toRaw(t) == raw)
            return t;
    return Temperament::lively;
}

Spring Spring::fromPhysics(double mass, double stiffness, double damping)
{
    const double omega = std::sqrt(stiffness / mass);
    const double ratio = std::min(1.0, damping / (2 * std::sqrt(stiffness * mass)));
    return {2 * M_PI / omega, ratio};
}

double Spring::stiffness() const
{
    const double omega = 2 * M_PI / response;
    return omega * omega;
}

double Spring::damping() const
{
    return 4 * M_PI * dampingRatio / response;
}

const Spring& skipFlingSpring()
{
    static const Spring s = Spring::fromPhysics(1, 260, 26);
    return s;
}

// ---- environment ----

Temperament temperament()
{
    return env().temperament;
}

bool reduceMotion()
{
    return env().reduceMotion;
}

bool lowPower()
{
    return env().lowPower;
}

bool forceReduce()
{
    static const bool value = Env::equals("BRISEL_REDUCE_MOTION", QStringLiteral("1"));
    return value;
}

bool systemReduceMotion()
{
    return source().reading().reduceMotion;
}

double parseSlowmo(const std::optional<QString>& raw)
{
    if (!raw)
        return 1;
    bool ok = false;
    const double v = raw->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return 1;
    return v;
}

std::optional<int> parseDemoHover(const std::optional<QString>& raw)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!raw || !integer.match(*raw).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = raw->toLongLong(&ok);
    if (!ok) // digits only, yet out of range: clamp by sign
        return raw->startsWith(u'-') ? 0 : 2;
    return int(std::clamp<qlonglong>(v, 0, 2));
}

QSet<QString> parseHide(const std::optional<QString>& raw)
{
    QSet<QString> out;
    if (!raw)
        return out;
    for (const QString& piece : raw->split(u',', Qt::SkipEmptyParts))
        out.insert(piece);
    return out;
}

double slowmo()
{
    static const double value = parseSlowmo(Env::value("BRISEL_SLOWMO"));
    return value;
}

bool log()
{
    return Log::on();
}

bool demo()
{
    static const bool value = Env::equals("BRISEL_DEMO", QStringLiteral("1"));
    return value;
}

std::optional<int> demoHover()
{
    static const std::optional<int> value = parseDemoHover(Env::value("BRISEL_DEMO_HOVER"));
    return value;
}

bool glassOff()
{
    static const bool value = !Env::equals("BRISEL_GLASS", QStringLiteral("1"));
    return value;
}

const QSet<QString>& hide()
{
    static const QSet<QString> value = parseHide(Env::value("BRISEL_HIDE"));
    return value;
}

Notifier& Notifier::shared()
{
    static QPointer<Notifier> instance;
    if (!instance)
        instance = new Notifier(QCoreApplication::instance());
    return *instance;
}

bool& observing()
{
    static bool value = false;
    return value;
}

void connectSource()
{
    SystemMotion& s = source();
    QObject::connect(&s, &SystemMotion::readingChanged, &Notifier::shared(),
                     [] { refreshEnvironment(false); });
    s.startObserving();
}

void startObserving()
{
    if (observing())
        return;
    observing() = true;
    connectSource();
}

void setTemperament(Temperament t)
{
    Defaults::standard().set(QString::fromLatin1(kTemperamentKey), toRaw(t));
    env().temperament = t;
    refreshEnvironment(true);
}

void resetForSelfTest(Temperament t, bool reduce)
{
    Environment& e = env();
    e.temperament = t;
    e.reduceMotion = reduce;
}

void setSystemSource(SystemMotion* s)
{
    if (observing())
        QObject::disconnect(&source(), nullptr, &Notifier::shared(), nullptr);
    sourceSlot() = s;
    env().loaded = false;
    if (observing())
        connectSource();
}

// ---- adapters ----

const Spring& live(const Spring& s)
{
    return reduceMotion() ? calm : s;
}

Anim anim(const Anim& a)
{
    if (temperament() == Temperament::still)
        return Anim::curve(Anim::Kind::linear, 0);
    Anim out = reduceMotion() ? Anim::curve(Anim::Kind::easeInOut, 0.2) : a;
    out.speed = 1 / slowmo();
    return out;
}

bool detentAt(Haptics::Pattern pattern, DetentAxis axis, double now)
{
    if (reduceMotion())
        return false;
    auto& last = throttles().lastDetent;
    const auto it = last.find(axis);
    if (it != last.end() && now - it->second < 0.035)
        return false;
    last[axis] = now;
    Haptics::play(pattern, Haptics::Timing::now);
    return true;
}

bool detent(Haptics::Pattern pattern, DetentAxis axis)
{
    return detentAt(pattern, axis, Clock::now());
}

bool hapticAt(Haptics::Pattern pattern, double now)
{
    if (reduceMotion())
        return false;
    double& last = throttles().lastHaptic;
    if (now - last < 0.4)
        return false;
    last = now;
    Haptics::play(pattern, Haptics::Timing::drawCompleted);
    return true;
}

bool haptic(Haptics::Pattern pattern)
{
    return hapticAt(pattern, Clock::now());
}

void resetHapticThrottles()
{
    throttles() = Throttles{};
}

double shellClear(const QRectF& outer, const QRectF& inner)
{
    const double left = Math::smoothstep((inner.left() - outer.left()) / 10);
    const double right = Math::smoothstep((outer.right() - inner.right()) / 10);
    const double bottom = Math::smoothstep((outer.bottom() - inner.bottom()) / 10);
    return std::min({left, right, bottom});
}

// ---- hover tuning ----

namespace Hover {
namespace {

Tuning& storage()
{
    static Tuning t;
    return t;
}

// Read on first use, then only through reload() and reloadAll().
Tuning& tuning()
{
    static const bool loaded = (reloadAll(), true);
    Q_UNUSED(loaded);
    return storage();
}

} // namespace

double tuned(const QString& key, double fallback)
{
    return Defaults::standard().number(key).value_or(fallback);
}

double storedValue(const QString& key, double fallback, double lo, double hi)
{
    return std::clamp(tuned(key, fallback), lo, hi);
}

void reload()
{
    // tau first: the floor of g0 follows it
    Tuning& t = storage();
    t.tau = tuned(QStringLiteral("hover.tau"), 0.15);
    t.g0 = std::max(tuned(QStringLiteral("hover.g0"), 12), 1.2 / t.tau);
    t.s0 = tuned(QStringLiteral("hover.s0"), 250);
}

void setLive(const Tuning& live)
{
    tuning() = live;
}

void reloadAll()
{
    Tuning& t = storage();
    t.openDelay = storedValue(QStringLiteral("hover.openDelay"), 0.15, 0.05, 1);
    t.restSpeed = storedValue(QStringLiteral("hover.restSpeed"), 120, 20, 400);
    reload();
}

double openDelay()
{
    return tuning().openDelay;
}
double restSpeed()
{
    return tuning().restSpeed;
}
double tau()
{
    return tuning().tau;
}
double g0()
{
    return tuning().g0;
}
double s0()
{
    return tuning().s0;
}

} // namespace Hover

// ---- constants that follow the look ----

namespace Hero {
double wingRadius()
{
    return Porcelain::noir() ? 6 : 5;
}
double cardRadius()
{
    return Porcelain::noir() ? 10 : 12;
}
} // namespace Hero

namespace L {
double openRadius()
{
    return Porcelain::noir() ? 24 : 26;
}
} // namespace L

namespace Charge {
QColor green()
{
    return QColor::fromRgbF(48 / 255.0f, 209 / 255.0f, 88 / 255.0f, 1);
}
} // namespace Charge

} // namespace MT
