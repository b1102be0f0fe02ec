#include "shell/gestures/GestureHub.h"

#include "base/Clock.h"
#include "notch/NotchMotion.h"
#include "shell/gestures/GestureLook.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

using Key = NotchMotion::Key;
using Tab = NotchState::Tab;

namespace {

constexpr double pagePoints = 464;     // finger travel of one page
constexpr double volPerPoint = 0.0025; // 400 pt of travel is the whole range

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

double sign(double x)
{
    return x < 0 ? -1 : 1;
}

} // namespace

double softLimit(double d, double limit)
{
    return limit * (1 - 1 / (d * 0.55 / limit + 1));
}

// ---- CardSkip ----

double CardSkip::shown() const
{
    if (collapsed)
        return 14 * std::tanh(raw / 14);
    if (std::abs(raw) <= 150)
        return raw;
    return sign(raw) * (150 + softLimit(std::abs(raw) - 150, 75));
}

bool CardSkip::move(double dx)
{
    raw += dx;
    const double fire = collapsed ? 40 : 64;
    const double rearm = collapsed ? 30 : 48;
    if (armed && std::abs(raw) >= fire) {
        armed = false;
        return true;
    }
    if (!armed && std::abs(raw) < rearm)
        armed = true;
    return false;
}

int CardSkip::commit(double x, double v, bool collapsed)
{
    const double dir = std::abs(x) >= 1 ? sign(x) : sign(v);
    const double far = collapsed ? 40 : 64;
    if (std::abs(x) >= far || v * dir > 520)
        return dir < 0 ? -1 : 1;
    return 0;
}

// ---- VolumeMath ----

double VolumeMath::display(double raw, double heightPt)
{
    const double level = clamp01(raw);
    const double excess = raw - level;
    if (excess == 0 || heightPt <= 0)
        return level;
    const double overshootPt = std::abs(excess) / volPerPoint;
    return level + sign(excess) * softLimit(overshootPt, 4) / heightPt;
}

std::vector<VolumeMath::Tick> VolumeMath::ticks(double from, double to)
{
    const double a = clamp01(from);
    const double b = clamp01(to);
    std::vector<Tick> out;
    if ((b == 1 && a < 1) || (b == 0 && a > 0))
        out.push_back(Tick::wall);
    if ((b - 0.5) * (a - 0.5) < 0)
        out.push_back(Tick::half);
    return out;
}

std::optional<VolumeMath::Tick> VolumeMath::tick(double from, double to)
{
    const std::vector<Tick> all = ticks(from, to);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

// ---- PagerMath ----

double PagerMath::display(double page)
{
    if (page < 0)
        return -softLimit(-page, 0.08);
    if (page > 1)
        return 1 + softLimit(page - 1, 0.08);
    return page;
}

NotchState::Tab PagerMath::landing(double page, double pagesPerSecond)
{
    return page + 0.1 * pagesPerSecond >= 0.5 ? Tab::shelf : Tab::home;
}

double PagerMath::pillWidth(double progress)
{
    return 30 + 14 * std::sin(std::numbers::pi * std::min(progress, 1.0));
}

double PagerMath::pillCentre(double page)
{
    return 15 + 36 * page;
}

std::vector<PagerMath::Pill> PagerMath::pills(double page, bool reduceMotion)
{
    const double p = clamp01(page);
    if (reduceMotion)
        return {{pillCentre(0), pillWidth(0), 1 - p}, {pillCentre(1), pillWidth(0), p}};
    return {{pillCentre(p), pillWidth(p), 1}};
}

// ---- GestureHub ----

GestureHub::GestureHub(NotchMotion& motion, GestureLook& look, QObject* parent)
    : QObject(parent)
    , clock([] { return Clock::now(); })
    , m_motion(motion)
    , m_look(look)
    , m_ghostWork(std::make_unique<QTimer>())
    , m_recoverWork(std::make_unique<QTimer>())
    , m_drainWork(std::make_unique<QTimer>())
    , m_coastWork(std::make_unique<QTimer>())
    , m_ringWork(std::make_unique<QTimer>())
{
    for (QTimer* timer : {m_ghostWork.get(), m_recoverWork.get(), m_drainWork.get(),
                          m_coastWork.get(), m_ringWork.get()})
        timer->setSingleShot(true);
    connect(m_ghostWork.get(), &QTimer::timeout, this, [this] {
        // A restart clears its ghost; a skip lets the new cover settle behind it.
        if (m_ghostClears)
            clearGhost(true);
        else if (m_look.ghostLocked())
            m_look.setGhostSettled(true);
    });
    connect(m_recoverWork.get(), &QTimer::timeout, this, [this] {
        // A skip that changed nothing: take the ghost away and bring the card home.
        if (!m_look.ghostLocked())
            return;
        clearGhost(true);
        m_motion.retarget(Key::swipeX, 0, spring(MT::skipCancelSpring));
    });
    connect(m_drainWork.get(), &QTimer::timeout, this, [this] {
        if (!m_volActive)
            hooks.showVial(false);
    });
    connect(m_coastWork.get(), &QTimer::timeout, this, [this] { coastLoop(); });
    connect(m_ringWork.get(), &QTimer::timeout, this, [this] {
        if (m_turning || m_coasting)
            return;
        m_look.setRingOn(false);
        m_look.setTurn(std::nullopt);
        m_motion.jump(Key::spin, std::remainder(spinNow(), 360));
        m_motion.retarget(Key::spin, 0, spring(MT::upright));
    });
}

GestureHub::~GestureHub() = default;

MT::Spring GestureHub::spring(const MT::Spring& s) const
{
    return MT::reduceMotion() ? MT::calm : s;
}

void GestureHub::restart(QTimer& timer, double seconds)
{
    timer.start(static_cast<int>(std::lround(seconds * MT::slowmo() * 1000)));
}

double GestureHub::spinNow() const
{
    return m_motion.spin().eval(m_motion.now()).x;
}

void GestureHub::handle(const OwnerEvent& event, double t)
{
    using namespace OwnerEvents;
    switch (ownerOf(event)) {
    case GestureOwner::volume:
        if (const auto* e = std::get_if<Began>(&event)) {
            volumeBegin();
            volumeMove(e->dx, e->dy, t);
        } else if (const auto* e = std::get_if<Changed>(&event)) {
            volumeMove(e->dx, e->dy, t);
        } else if (const auto* e = std::get_if<Ended>(&event)) {
            volumeEnd(e->vy, false);
        } else {
            volumeEnd(0, true);
        }
        return;
    case GestureOwner::skip:
        if (const auto* e = std::get_if<Began>(&event)) {
            skipBegin();
            skipMove(e->dx);
        } else if (const auto* e = std::get_if<Changed>(&event)) {
            skipMove(e->dx);
        } else if (const auto* e = std::get_if<Ended>(&event)) {
            skipEnd(e->vx);
        } else {
            skipCancel();
        }
        return;
    case GestureOwner::pager:
        if (const auto* e = std::get_if<Began>(&event))
            pageBegin(e->dx);
        else if (const auto* e = std::get_if<Changed>(&event))
            pageMove(e->dx);
        else if (const auto* e = std::get_if<Ended>(&event))
            pageEnd(e->vx);
        else
            pageCancel();
        return;
    case GestureOwner::none:
    case GestureOwner::rail:
    case GestureOwner::turntable:
    case GestureOwner::pressure:
    case GestureOwner::passThrough:
    case GestureOwner::stage:
        return;
    }
}

// ---- skip ----

void GestureHub::skipBegin()
{
    const bool expanded = hooks.expanded();
    clearGhost(false);
    double x = m_motion.swipeX().eval(m_motion.now()).x;
    if (!expanded) // undo the closed notch's tanh display
        x = 14 * std::atanh(std::clamp(x / 14, -0.99, 0.99));
    m_skip = CardSkip{x, true, !expanded};
    m_skipActive = true;
    const std::optional<double> position = hooks.position();
    m_look.setGhostRestart(position && *position > 3);
}

void GestureHub::skipMove(double dx)
{
    if (!m_skipActive)
        return;
    if (m_skip.move(dx))
        hooks.haptic(Haptics::Pattern::alignment, MT::DetentAxis::skip);
    m_motion.set(Key::swipeX, m_skip.shown(), 0);
}

void GestureHub::skipEnd(double vx)
{
    if (!m_skipActive)
        return;
    m_skipActive = false;
    const int rc = CardSkip::commit(m_skip.raw, vx, m_skip.collapsed);
    const double v = std::clamp(vx, -4000.0, 4000.0);
    const bool rm = MT::reduceMotion();
    const MT::Spring home = spring(MT::skipCancelSpring);
    if (rc == 0) {
        m_motion.retarget(Key::swipeX, 0, home, v);
        return;
    }
    if (rc < 0)
        hooks.next();
    else
        hooks.previous();
    const bool open = !m_skip.collapsed;

    if (rc > 0 && m_look.ghostRestart()) { // the track restarts: no fling
        m_motion.retarget(Key::swipeX, 0, home, rm ? 0 : v);
        if (open) {
            showGhost(1);
            m_ghostClears = true;
            restart(*m_ghostWork, 0.5);
        }
        return;
    }
    if (open && !rm) {
        m_motion.retarget(Key::swipeX, rc * 330, MT::skipFlingSpring(), v);
        showGhost(rc);
        m_ghostClears = false;
        restart(*m_ghostWork, 0.6);
        restart(*m_recoverWork, 3);
        return;
    }
    m_motion.retarget(Key::swipeX, 0, home, rm ? 0 : v);
}

void GestureHub::skipCancel()
{
    if (!m_skipActive)
        return;
    m_skipActive = false;
    m_motion.retarget(Key::swipeX, 0, spring(MT::skipCancelSpring), 0);
}

void GestureHub::showGhost(double dir)
{
    m_look.setGhostLocked(true);
    m_look.setGhostDir(dir);
    m_look.setGhostSettled(false);
    m_look.setGhostOpacity(1);
}

void GestureHub::clearGhost(bool animated)
{
    m_ghostWork->stop();
    m_recoverWork->stop();
    if (!m_look.ghostLocked())
        return;
    const auto reset = [this] {
        m_look.setGhostLocked(false);
        m_look.setGhostSettled(false);
        m_look.setGhostOpacity(1);
    };
    if (!animated) {
        reset();
        return;
    }
    m_look.setGhostOpacity(0);
    const double fade = MT::cardOut.duration * MT::slowmo();
    QTimer::singleShot(static_cast<int>(std::lround(fade * 1000)), this, [this, reset] {
        if (m_look.ghostLocked() && m_look.ghostOpacity() == 0)
            reset();
    });
}

void GestureHub::newTrack()
{
    if (!m_look.ghostLocked())
        return;
    m_motion.jump(Key::swipeX, 0);
    clearGhost(true);
}

void GestureHub::wheelSkip(double fingerDX, double t)
{
    if (std::abs(fingerDX) < 1 || t - m_lastWheelSkip < 0.4)
        return;
    m_lastWheelSkip = t;
    if (fingerDX < 0)
        hooks.next();
    else
        hooks.previous();
    if (MT::reduceMotion())
        return;
    const double nudge = hooks.expanded() ? 700 : 420;
    m_motion.retarget(Key::swipeX, 0, MT::skipCancelSpring, sign(fingerDX) * nudge);
}

// ---- pager ----

void GestureHub::pageBegin(double dx)
{
    m_pagerActive = true;
    m_pageRaw0 = clamp01(m_motion.page().eval(m_motion.now()).x);
    m_pageSum = 0;
    pageMove(dx);
}

void GestureHub::pageMove(double dx)
{
    if (!m_pagerActive)
        return;
    m_pageSum += dx;
    const double p = m_pageRaw0 - m_pageSum / pagePoints;
    m_motion.set(Key::page, MT::reduceMotion() ? clamp01(p) : PagerMath::display(p), 0);
}

void GestureHub::pageEnd(double vx)
{
    if (!m_pagerActive)
        return;
    m_pagerActive = false;
    const double pv = vx / -pagePoints;
    const Tab tab = PagerMath::landing(m_motion.page().eval(m_motion.now()).x, pv);
    const double velocity = MT::reduceMotion() ? 0 : std::clamp(pv, -12.0, 12.0);
    m_motion.retarget(Key::page, tab == Tab::shelf ? 1 : 0, spring(MT::pager), velocity);
    hooks.selectTab(tab);
}

void GestureHub::pageCancel()
{
    m_pagerActive = false;
    const double target = hooks.currentTab() == Tab::shelf ? 1 : 0;
    m_motion.retarget(Key::page, target, spring(MT::pager), 0);
}

// ---- volume ----

void GestureHub::volumeBegin()
{
    m_volActive = true;
    m_drainWork->stop();
    m_volRaw = hooks.volume();
    m_volRefused = false;
    m_volVel = VelocityEMA();
    if (m_motion.vol().eval(m_motion.now()).x < 0.05) // the vial is away
        m_motion.jump(Key::lvl, m_volRaw);
    hooks.showVial(true);
}

void GestureHub::volumeMove(double dx, double dy, double t)
{
    if (!m_volActive)
        return;
    m_volVel.add(dx, dy, t);
    const double old = m_volRaw;
    m_volRaw -= dy * volPerPoint; // fingers up raise it
    if (clamp01(m_volRaw) != clamp01(old))
        m_volRefused = !setLevel(clamp01(m_volRaw));
    playTick(old, m_volRaw);
    m_motion.set(Key::lvl, VolumeMath::display(m_volRaw, hooks.liquidHeight()), 0);
    if (MT::reduceMotion())
        return;
    const double slosh = std::min(std::abs(m_volVel.v.y()) * 0.004, 6.0);
    m_motion.set(Key::slosh, slosh, 0);
    m_look.setSloshTilt(slosh > 0.05 ? std::clamp(m_volVel.v.x() * 0.002, -4.0, 4.0) / slosh : 0);
}

void GestureHub::volumeEnd(double vy, bool cancelled)
{
    if (!m_volActive)
        return;
    m_volActive = false;
    // a level the sound server refused springs back to the one that holds
    m_volRaw = m_volRefused ? hooks.volume() : clamp01(m_volRaw);
    m_motion.retarget(Key::lvl, m_volRaw, spring(MT::volWall));
    if (MT::reduceMotion()) {
        m_motion.jump(Key::slosh, 0);
    } else {
        const double now = m_motion.slosh().eval(m_motion.now()).x;
        const double kick = cancelled ? 0 : sign(now) * std::min(std::abs(vy) * 0.1, 150.0);
        m_motion.retarget(Key::slosh, 0, MT::slosh, kick);
    }
    drainAfter(0.9);
}

bool GestureHub::setLevel(double level)
{
    m_lastOwnSet = clock();
    if (!hooks.setVolume(level))
        return false;
    m_look.setSysLevel(level);
    return true;
}

void GestureHub::playTick(double from, double to)
{
    const std::optional<VolumeMath::Tick> tick = VolumeMath::tick(from, to);
    if (!tick)
        return;
    const auto pattern = *tick == VolumeMath::Tick::wall ? Haptics::Pattern::alignment
                                                         : Haptics::Pattern::levelChange;
    hooks.haptic(pattern, MT::DetentAxis::volume);
}

void GestureHub::sloshBy(double d)
{
    if (MT::reduceMotion())
        return;
    m_look.setSloshTilt(0);
    const double v = m_motion.slosh().eval(m_motion.now()).v;
    m_motion.retarget(Key::slosh, 0, MT::slosh, v + std::clamp(d * 900, -150.0, 150.0));
}

void GestureHub::drainAfter(double seconds)
{
    restart(*m_drainWork, seconds);
}

void GestureHub::drainNow()
{
    m_drainWork->stop();
    hooks.showVial(false);
}

void GestureHub::wheelVolume(bool up)
{
    m_drainWork->stop();
    const double e = hooks.volume();
    if (m_motion.vol().eval(m_motion.now()).x < 0.05)
        m_motion.jump(Key::lvl, e);
    const double wanted = clamp01(e + (up ? 1.0 : -1.0) / 16);
    // a refused step shows the level that still holds, without a tick
    const double f = setLevel(wanted) ? wanted : e;
    hooks.showVial(true);
    playTick(e, f);
    m_motion.retarget(Key::lvl, f, spring(MT::volWall));
    sloshBy(f - e);
    drainAfter(0.9);
}

void GestureHub::volumeChanged(double level, double now, bool force)
{
    const double old = m_look.sysLevel();
    m_look.setSysLevel(level);
    if (m_volActive || now - m_lastOwnSet <= 0.4)
        return; // our own change coming back
    if (!force && std::abs(level - old) <= 0.001)
        return;
    m_drainWork->stop();
    if (m_motion.vol().eval(m_motion.now()).x < 0.05)
        m_motion.jump(Key::lvl, old);
    hooks.showVial(true);
    m_motion.retarget(Key::lvl, level, spring(MT::volWall));
    sloshBy(level - old);
    drainAfter(1.2);
}

// ---- turntable ----

void GestureHub::turnBegin(double total, double t)
{
    if (m_coasting)
        catchCoast();
    const std::optional<double> duration = hooks.duration();
    if (!duration || *duration <= 0)
        return;
    m_motion.catchAxes({Key::spin});
    m_ringWork->stop();
    const double seconds = hooks.position().value_or(0);
    const double spin = spinNow();
    m_look.setTurn(TurnBase{seconds, total + spin, *duration});
    m_lastMark = static_cast<int>(std::floor(seconds / 15));
    m_turnSpin = spin;
    m_turnT = m_turnMoveT = t;
    m_omega = 0;
    m_turning = true;
    m_look.setRingOn(true);
}

void GestureHub::turnChange(double total, double t)
{
    if (!m_turning || !m_look.turn())
        return;
    const TurnBase base = *m_look.turn();
    const double s = base.spin - total;
    const double dt = t - m_turnT;
    if (dt > 0) {
        const double k = std::exp(-dt / 0.06);
        m_omega = k * m_omega + (1 - k) * (s - m_turnSpin) / dt;
        if (s != m_turnSpin)
            m_turnMoveT = t;
        m_turnSpin = s;
        m_turnT = t;
    }
    m_motion.set(Key::spin, s, m_omega);
    const double time = base.time(s);
    markTime(time);
    hooks.scrub(time);
}

void GestureHub::turnEnd(double t)
{
    m_turning = false;
    const double w = t - m_turnMoveT <= 0.08 ? m_omega : 0;
    if (MT::reduceMotion() || std::abs(w) <= 6) {
        finishTurn();
        return;
    }
    m_motion.coast(Key::spin, w, 3.2, 6);
    m_coasting = true;
    coastLoop();
}

void GestureHub::coastLoop()
{
    if (!m_coasting || !m_look.turn())
        return;
    const double time = m_look.turn()->time(spinNow());
    markTime(time);
    if (m_motion.spin().settled()) {
        finishTurn();
        return;
    }
    hooks.scrub(time);
    restart(*m_coastWork, 0.15);
}

void GestureHub::markTime(double time)
{
    const int mark = static_cast<int>(std::floor(time / 15));
    if (mark == m_lastMark)
        return;
    m_lastMark = mark;
    hooks.haptic(Haptics::Pattern::alignment, MT::DetentAxis::turn);
}

void GestureHub::catchCoast()
{
    m_motion.catchAxes({Key::spin});
    hooks.haptic(Haptics::Pattern::levelChange, MT::DetentAxis::turn);
    finishTurn();
}

void GestureHub::finishTurn()
{
    m_coasting = false;
    m_coastWork->stop();
    if (m_look.turn())
        hooks.seek(m_look.turn()->time(spinNow()));
    restart(*m_ringWork, 0.8);
}

// ---- caught axes ----

void GestureHub::settleCaught(const std::optional<std::set<GestureAxis>>& only)
{
    const auto asked = [&](GestureAxis a) { return !only || only->count(a) > 0; };
    const double now = m_motion.now();
    if (asked(GestureAxis::swipeX) && !m_look.ghostLocked() && !m_skipActive) {
        const NotchMotion::Axis::Sample s = m_motion.swipeX().eval(now);
        if (s.x != 0 || s.v != 0)
            m_motion.retarget(Key::swipeX, 0, spring(MT::skipCancelSpring));
    }
    if (asked(GestureAxis::page) && !m_pagerActive) {
        const double target = hooks.currentTab() == Tab::shelf ? 1 : 0;
        const NotchMotion::Axis::Sample s = m_motion.page().eval(now);
        if (s.x != target || s.v != 0)
            m_motion.retarget(Key::page, target, spring(MT::pager));
    }
    if (asked(GestureAxis::slosh) && !m_volActive && m_motion.slosh().eval(now).x != 0)
        m_motion.retarget(Key::slosh, 0, spring(MT::slosh));
    if (asked(GestureAxis::spin)) {
        if (m_coasting) {
            catchCoast();
        } else if (!m_turning && !m_look.turn()) {
            const NotchMotion::Axis::Sample s = m_motion.spin().eval(now);
            if (s.x != 0 && s.v == 0)
                m_motion.retarget(Key::spin, 0, spring(MT::upright));
        }
    }
}
