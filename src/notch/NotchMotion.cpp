#include "notch/NotchMotion.h"

#include "base/Clock.h"
#include "base/Env.h"
#include "base/Format.h"
#include "base/FrameTicks.h"
#include "base/Log.h"
#include "ui/FrameDriver.h"

#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

using Key = NotchMotion::Key;
using Axis = NotchMotion::Axis;

constexpr double kTwoPi = 2 * std::numbers::pi;

quint64 g_serials = 0; // the last serial handed out, by any engine

MT::Spring scaled(MT::Spring s, double responseFactor)
{
    s.response *= responseFactor;
    return s;
}

bool benchTimerRequested()
{
    static const bool on = Env::equals("BRISEL_BENCH_TIMER", QStringLiteral("1"));
    return on;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// A spring that starts at its target without speed stays there: its value
// at any time is the target and its speed none.
bool still(const Axis& a)
{
    return a.x == a.target && a.v == 0 && a.x0 == a.target && a.v0 == 0 && !a.mode.isDecay();
}

} // namespace

// ---- the engine ----

const std::array<Key, NotchMotion::axisCount> NotchMotion::axes{
    Key::ph,   Key::pw,    Key::swell,  Key::stretch,    Key::ox,     Key::wobble, Key::a,
    Key::pk,   Key::pa,    Key::bulge,  Key::bulgeX,     Key::lean,   Key::mouth,  Key::pwNear,
    Key::tall, Key::touch, Key::spin,   Key::swipeX,     Key::page,   Key::slosh,  Key::vol,
    Key::lvl,  Key::c,     Key::pkText, Key::bellyCarry, Key::short_, Key::wide};

const std::array<Key, 5> NotchMotion::railAxes{Key::ph, Key::pw, Key::pwNear, Key::tall, Key::c};

Axis::RestClass NotchMotion::restClass(Key key)
{
    switch (key) {
    case Key::stretch:
    case Key::ox:
    case Key::bulgeX:
    case Key::lean:
    case Key::swipeX:
    case Key::slosh:
    case Key::pkText:
    case Key::bellyCarry:
    case Key::wide:
        return Axis::RestClass::point;
    case Key::wobble:
        return Axis::RestClass::wobble;
    case Key::spin:
        return Axis::RestClass::spin;
    case Key::ph:
    case Key::pw:
    case Key::swell:
    case Key::a:
    case Key::pk:
    case Key::pa:
    case Key::bulge:
    case Key::mouth:
    case Key::pwNear:
    case Key::tall:
    case Key::touch:
    case Key::page:
    case Key::vol:
    case Key::lvl:
    case Key::c:
    case Key::short_:
        return Axis::RestClass::unit;
    }
    return Axis::RestClass::unit;
}

NotchMotion::NotchMotion(QObject* parent)
    : QObject(parent)
    , clock(&Clock::now)
{
    for (Key key : axes)
        mut(key).eps = Axis::restFor(restClass(key));
    renew();
}

void NotchMotion::renew()
{
    m_serial = ++g_serials;
}

NotchMotion::~NotchMotion()
{
    QObject::disconnect(m_envObserver);
}

double NotchMotion::now() const
{
    const double t = clock ? clock() : Clock::now();
    return std::max(t, m_lastT);
}

void NotchMotion::write(Key key, const Axis& axis)
{
    Axis& stored = mut(key);
    if (stored == axis)
        return;
    const bool visible = stored.x != axis.x || stored.v != axis.v;
    stored = axis;
    renew();
    if (visible)
        emit axisChanged(key);
    emit changed();
}

// ---- observed state ----

void NotchMotion::setContentAsleep(bool asleep)
{
    if (m_contentAsleep == asleep)
        return;
    m_contentAsleep = asleep;
    renew();
    emit contentAsleepChanged();
    emit changed();
}

void NotchMotion::setOrder(Order order)
{
    if (m_order == order)
        return;
    m_order = order;
    renew();
    emit orderChanged();
    emit changed();
}

void NotchMotion::setContentSide(double side)
{
    if (m_contentSide == side)
        return;
    m_contentSide = side;
    renew();
    emit contentSideChanged();
    emit changed();
}

void NotchMotion::storeSide(double side)
{
    if (m_side == side)
        return;
    m_side = side;
    renew();
    emit sideChanged();
    emit changed();
}

// A zero side keeps the old one until rest; a new side hands pw and pwNear
// their new roles, so the half that was near keeps its motion.
void NotchMotion::setSide(double side)
{
    if (side == 0 || side == m_side)
        return;
    if (m_side != 0) {
        const Axis pw = axis(Key::pw);
        const Axis near = axis(Key::pwNear);
        write(Key::pw, near);
        write(Key::pwNear, pw);
    }
    storeSide(side);
}

// ---- single-axis operations ----

void NotchMotion::retarget(Key key, double target, const MT::Spring& spring,
                           std::optional<double> velocity)
{
    const double t = now();
    const Axis& current = axis(key);
    const Axis::Sample s = current.eval(t);
    if (key == Key::ph && target != 0)
        onPhLand = nullptr;
    const double u = velocity.value_or(s.v);
    if (!current.held && current.target == target && std::abs(s.x - target) < current.eps.x &&
        std::abs(u) < current.eps.v)
        return;
    Axis next = current;
    next.x0 = next.x = s.x;
    next.v0 = next.v = u;
    next.target = target;
    next.spring = spring;
    next.t0 = t;
    next.held = false;
    next.mode = Axis::Mode::spring();
    write(key, next);
    wake();
}

void NotchMotion::set(Key key, double x, double v)
{
    if (key == Key::ph)
        onPhLand = nullptr;
    Axis next = axis(key);
    next.held = true;
    next.x = next.x0 = next.target = x;
    next.v = next.v0 = v;
    next.t0 = now();
    next.mode = Axis::Mode::spring();
    write(key, next);
}

void NotchMotion::placeAt(Key key, double value, double t)
{
    Axis next = axis(key);
    next.x = next.x0 = next.target = value;
    next.v = next.v0 = 0;
    next.t0 = t;
    next.held = false;
    next.mode = Axis::Mode::spring();
    write(key, next);
}

void NotchMotion::jump(Key key, double value)
{
    if (key == Key::ph)
        onPhLand = nullptr;
    placeAt(key, value, now());
}

void NotchMotion::kick(Key key, double dv, std::optional<MT::Spring> spring)
{
    if (MT::reduceMotion())
        return;
    const double t = now();
    if (const auto it = m_lastKick.find(key); it != m_lastKick.end() && t - it->second < 0.25)
        return;
    m_lastKick[key] = t;
    const Axis& current = axis(key);
    if (current.mode.isDecay())
        return;
    const Axis::Sample s = current.eval(t);
    retarget(key, current.target, spring.value_or(current.spring), s.v + dv / MT::slowmo());
}

void NotchMotion::coast(Key key, double velocity, double k, double stop)
{
    const double t = now();
    Axis next = axis(key);
    const double x = next.eval(t).x;
    next.x0 = next.x = x;
    next.v0 = next.v = velocity;
    next.target = k > 0 ? x + velocity / k : x;
    next.t0 = t;
    next.held = false;
    next.mode = Axis::Mode::decay(k, stop);
    write(key, next);
    wake();
}

void NotchMotion::catchAxes(const std::vector<Key>& keys)
{
    if (keys.empty())
        return;
    const double t = now();
    if (std::find(keys.begin(), keys.end(), Key::ph) != keys.end())
        onPhLand = nullptr;
    for (Key key : keys)
        placeAt(key, axis(key).eval(t).x, t);
    m_landingX.reset();
    wake();
}

// ---- choreographies ----

void NotchMotion::open(double throwX, double entryOffset, double side, std::optional<double> speed,
                       Order order)
{
    const bool rm = MT::reduceMotion();
    const double t = now();
    const bool slow = speed && *speed < 300;
    setOrder(rm ? Order::drip : order);

    auto bend = [&](MT::Spring s) {
        if (rm)
            return MT::calm;
        s.response *= 1 - 0.26 * throwX;
        s.dampingRatio = std::max(s.dampingRatio - 0.16 * throwX, 0.5);
        if (slow) {
            s.response *= 1.25;
            s.dampingRatio = std::max(s.dampingRatio, 0.95);
        }
        return s;
    };
    const bool stretchOrder = m_order == Order::stretch;
    const MT::Spring h = bend(stretchOrder ? MT::Morph::openH : MT::openH);
    const MT::Spring w = bend(stretchOrder ? MT::Morph::openW : MT::openW);
    auto token = [rm](const MT::Spring& s) { return rm ? MT::calm : s; };
    const double boost = rm || slow ? 0 : 5 * throwX;

    m_railFlung = false;
    onPhLand = nullptr;
    retarget(Key::ph, 1, h, ph().eval(t).v + boost);
    const double s = rm ? 0 : side;
    setSide(s);
    retarget(Key::pw, 1, w);
    retarget(Key::pwNear, 1, s != 0 ? scaled(w, 0.62) : w);
    setContentSide(s);
    if (!rm && pw().eval(t).x < 0.1)
        placeAt(Key::ox, std::clamp(entryOffset, -60.0, 60.0) / 2, t);
    retarget(Key::ox, 0, token(MT::bloom));
    retarget(Key::pa, 1, token(MT::hero));
    retarget(Key::c, 1, token(MT::contentIn));
    retarget(Key::swell, 0, token(MT::swell));
    retarget(Key::lean, 0, token(MT::swell));
    if (rm)
        m_landingX.reset();
    else
        m_landingX = throwX;
}

void NotchMotion::close(double exitX, double exitSide, std::optional<double> phVelocity)
{
    const bool rm = MT::reduceMotion();
    const double t = now();
    const bool stretchOrder = m_order == Order::stretch;
    auto bend = [&](MT::Spring s) { return rm ? MT::calm : scaled(s, 1 - 0.27 * exitX); };
    const MT::Spring w = bend(stretchOrder ? MT::Morph::closeW : MT::closeW);
    const MT::Spring h = bend(stretchOrder ? MT::Morph::closeH : MT::closeH);
    auto token = [rm](const MT::Spring& s) { return rm ? MT::calm : s; };
    const double push = rm ? 0 : -3 * exitX;
    const double drag = rm ? 0 : stretch().eval(t).x / 120 / 0.08;

    if (!phVelocity)
        m_railFlung = false;
    const double s = rm ? 0 : exitSide;
    setSide(s);

    // The spring would otherwise swing far below 0 from a fast downward start.
    auto floorOn = [&](Key key, const MT::Spring& sp) {
        return std::max(axis(key).eval(t).x, 0.0) * (-kTwoPi / sp.response / MT::slowmo()) * 0.98;
    };
    auto closing = [&](Key key, const MT::Spring& sp) {
        retarget(key, 0, sp, std::max(push + axis(key).eval(t).v, floorOn(key, sp)));
    };
    closing(Key::pw, w);
    closing(Key::pwNear, s != 0 ? scaled(w, 0.62) : w);
    setContentSide(s == 0 ? 0.0 : -s);

    const double phV = phVelocity.value_or(push + ph().eval(t).v) - drag;
    retarget(Key::ph, 0, h, std::max(phV, floorOn(Key::ph, h)));
    retarget(Key::tall, 0, h);
    retarget(Key::pa, 0, token(MT::closeW));
    retarget(Key::c, 0, token(MT::contentOut));
    retarget(Key::stretch, 0, token(MT::stretch));
    retarget(Key::swell, 0, token(MT::swell));
    m_landingX.reset();
}

void NotchMotion::impulseDrop(bool expanded)
{
    if (expanded)
        kick(Key::ph, -0.9);
    kick(Key::wobble, 0.6 * kTwoPi / MT::wobble.response, MT::wobble);
    if (!MT::reduceMotion())
        MT::haptic(Haptics::Pattern::levelChange);
}

// ---- stepping ----

void NotchMotion::step(double t)
{
    m_lastT = std::max(t, m_lastT);
    const double phVBefore = ph().v;
    bool settled = true;
    bool wrote = false;
    for (Key key : axes) {
        Axis& a = mut(key);
        if (a.held)
            continue;
        // most axes rest while a few move: nothing to work out for them
        if (!still(a)) {
            const Axis::Sample s = a.eval(t);
            if (s.x != a.x || s.v != a.v) {
                a.x = s.x;
                a.v = s.v;
                renew();
                wrote = true;
                emit axisChanged(key);
            }
        }
        settled = settled && a.settled();
    }
    if (wrote)
        emit changed();

    const Axis& p = ph();
    if (onPhLand && p.target == 0 && !p.held && p.v <= 0 && p.x < 0.02) {
        const auto land = std::move(onPhLand);
        onPhLand = nullptr;
        land();
    }
    if (m_landingX && phVBefore > 0 && p.v <= 0 && p.x > 1) {
        const double strength = *m_landingX;
        m_landingX.reset();
        if (m_hapticsEnabled)
            MT::haptic(strength > 0.6    ? Haptics::Pattern::levelChange
                       : strength > 0.25 ? Haptics::Pattern::generic
                                         : Haptics::Pattern::alignment);
    }
    if (settled)
        rest(t);
}

void NotchMotion::rest(double t)
{
    for (Key key : axes) {
        const Axis& a = axis(key);
        if (a.held || still(a))
            continue;
        placeAt(key, a.target, t);
    }
    m_landingX.reset();
    if (m_side != 0 && pw().x == pwNear().x)
        storeSide(0);
    if (!m_active)
        return;
    m_active = false;
    if (m_link)
        m_link->stop();
    Log::line("[motion]", Format::str("link paused at %.3f", t));
    const auto settle = std::move(onSettle);
    onSettle.clear();
    for (const auto& fn : settle)
        if (fn)
            fn();
    if (onRest)
        onRest();
}

void NotchMotion::wake()
{
    if (m_active)
        return;
    m_active = true;
    if (m_link && !m_link->isActive()) {
        m_link->start();
        Log::line("[motion]", QStringLiteral("link running"));
    }
}

// ---- frame driver ----

MT::FrameRate NotchMotion::currentFrameRate() const
{
    return MT::lowPower() ? frameRateLowPower : frameRate;
}

bool NotchMotion::frameTimerRunning() const
{
    return m_link && m_link->isActive();
}

double NotchMotion::frameInterval() const
{
    return m_link ? m_link->interval() / 1000.0 : 0;
}

void NotchMotion::applyFrameRate()
{
    if (!m_link)
        return;
    m_link->setInterval(std::max(1, int(std::lround(1000.0 / currentFrameRate().preferred))));
}

// Steps to the time of the frame about to be shown, one interval ahead.
void NotchMotion::tick()
{
    const int interval = m_link->interval();
    frame((clock ? clock() : Clock::now()) + interval / 1000.0, interval);
}

void NotchMotion::frame(double t, int intervalMs)
{
    step(t);
    // last: the animations' own code runs there
    FrameDriver::frame(intervalMs);
}

void NotchMotion::start(QObject* host)
{
    Q_UNUSED(host)
    if (benchTimerRequested()) {
        if (m_benchTicks)
            return;
        // the 1/120 s clock the frame bench ticks on too
        m_benchTicks = connect(&FrameTicks::shared(), &FrameTicks::tick, this, [this] {
            if (!m_active)
                return;
            frame(clock ? clock() : Clock::now(), int(std::lround(FrameTicks::interval * 1000)));
        });
        FrameTicks::shared().start();
        return;
    }
    if (!m_link) {
        m_link = std::make_unique<QTimer>();
        m_link->setTimerType(Qt::PreciseTimer);
        applyFrameRate();
        connect(m_link.get(), &QTimer::timeout, this, &NotchMotion::tick);
        if (m_active)
            m_link->start();
    }
    Log::line("[motion]",
              QStringLiteral("display link created, paused=%1 lowPower=%2 reduceMotion=%3")
                  .arg(boolText(!m_link->isActive()), boolText(MT::lowPower()),
                       boolText(MT::reduceMotion())));
    if (!m_envObserver)
        m_envObserver = connect(&MT::Notifier::shared(), &MT::Notifier::envChanged, this,
                                &NotchMotion::applyFrameRate);
}
