#include "shell/HoverIntent.h"

#include "base/Clock.h"
#include "base/Math.h"
#include "ui/MT.h"

#include <algorithm>
#include <cmath>

namespace {

using Math::clamp01;
using Math::smoothstep;

constexpr double kMovingWindow = 0.035; // s after a sample during which the moving gain applies
constexpr double kVelocityWindow = 0.064;
constexpr double kSwellReach = 110; // pt beside the notch where the swell fades out
constexpr double kSwellDepth = 0.8; // below the notch it reaches 1/0.8 as far

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

bool within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

bool contains(const QRectF& r, const QPointF& p)
{
    return within(p.x(), r.left(), r.right()) && within(p.y(), r.top(), r.bottom());
}

// The open panel as the pointer may roam it: 16 pt wider on each side, 18 pt
// deeper, and reaching 1 pt above the top edge.
QRectF panelReach(const HoverGeometry& g)
{
    return QRectF(QPointF(g.panel.left() - 16, g.top - 1),
                  QPointF(g.panel.right() + 16, g.panel.bottom() + 18));
}

// 40 pt at most, soft: 40·(1 − 1/(d·0.55/40 + 1)).
double tetherFor(double d)
{
    return 40 * (1 - 1 / (d * 0.55 / 40 + 1));
}

bool belowMenuBar(const QPointF& p, const HoverGeometry& g)
{
    return p.y() >= g.top + g.menuBarH;
}

double leanFor(const QPointF& p, const HoverGeometry& g)
{
    if (!belowMenuBar(p, g))
        return 0;
    return std::clamp((p.x() - g.notch.center().x()) / (g.notch.width() / 2 + 70), -1.0, 1.0);
}

} // namespace

PointerSample PointerSample::stamped(const QPointF& p, double dy, bool button, bool fileDrag,
                                     bool down)
{
    return {p.x(), p.y(), Clock::now(), dy, button, fileDrag, down};
}

HoverGeometry HoverGeometry::tuned()
{
    HoverGeometry g;
    g.openDelay = MT::Hover::openDelay();
    g.restSpeed = MT::Hover::restSpeed();
    return g;
}

QString toRaw(OpenKind kind)
{
    switch (kind) {
    case OpenKind::dwell:
        return QStringLiteral("dwell");
    case OpenKind::push:
        return QStringLiteral("push");
    case OpenKind::drag:
        return QStringLiteral("drag");
    case OpenKind::click:
        return QStringLiteral("click");
    }
    return {};
}

// ---- internal operations ----

bool HoverIntent::inOpenZone(const QPointF& p, const HoverGeometry& g)
{
    if (!inN(p, g, 0))
        return false;
    return !(g.alertFloor && p.y() > *g.alertFloor);
}

bool HoverIntent::inN(const QPointF& p, const HoverGeometry& g, double extra)
{
    return contains(zoneN(g, extra), p);
}

QRectF HoverIntent::zoneN(const HoverGeometry& g, double extra)
{
    const QRectF& n = g.notch;
    return QRectF(QPointF(n.left() - 10 - extra, g.top - 1),
                  QPointF(n.right() + 10 + extra, n.bottom() + 6 + extra));
}

QRectF HoverIntent::swellCone(const HoverGeometry& g)
{
    const QRectF& n = g.notch;
    return QRectF(QPointF(n.left() - kSwellReach, n.bottom()),
                  QPointF(n.right() + kSwellReach, n.bottom() + kSwellReach / kSwellDepth));
}

double HoverIntent::distance(const QPointF& p, const QRectF& r)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

void HoverIntent::advance(double now)
{
    if (!(now > m_chargeT))
        return;
    const double tau = MT::Hover::tau();
    // dcharge/dt = G − charge/tau, solved over a stretch of constant gain
    auto run = [&](double gain, double d) {
        m_charge = gain * tau + (m_charge - gain * tau) * std::exp(-d / tau);
    };
    const double movingEnd = m_lastEventT + kMovingWindow;
    if (m_chargeT < movingEnd) {
        const double until = std::min(movingEnd, now);
        run(m_movingGain, until - m_chargeT);
        m_chargeT = until;
    }
    if (now > m_chargeT)
        run(m_restGain, now - m_chargeT);
    m_chargeT = now;
}

void HoverIntent::remember(const PointerSample& s, double now)
{
    m_ring[m_head] = {now, s.x, s.y, std::max(-s.dy, 0.0)};
    m_head = (m_head + 1) % ringSize;
    m_filled = std::min(m_filled + 1, ringSize);
    m_lastEventT = now;
    m_lastP = s.point();
    m_lastButton = s.button;
    m_lastFileDrag = s.fileDrag;
}

QPointF HoverIntent::velocity(double now) const
{
    // least-squares slope of x and y against t over the last 64 ms
    int n = 0;
    double st = 0, sx = 0, sy = 0;
    for (int i = 0; i < m_filled; ++i) {
        const Entry& e = m_ring[i];
        if (e.t <= now + 1e-9 && now - e.t <= kVelocityWindow) {
            ++n;
            st += e.t;
            sx += e.x;
            sy += e.y;
        }
    }
    if (n < 3)
        return {};
    const double mt = st / n, mx = sx / n, my = sy / n;
    double stt = 0, stx = 0, sty = 0;
    for (int i = 0; i < m_filled; ++i) {
        const Entry& e = m_ring[i];
        if (e.t <= now + 1e-9 && now - e.t <= kVelocityWindow) {
            stt += (e.t - mt) * (e.t - mt);
            stx += (e.t - mt) * (e.x - mx);
            sty += (e.t - mt) * (e.y - my);
        }
    }
    if (stt <= 0)
        return {};
    return {stx / stt, sty / stt};
}

double HoverIntent::pushRate(double now) const
{
    double sum = 0;
    for (int i = 0; i < m_filled; ++i)
        if (now - m_ring[i].t <= kVelocityWindow)
            sum += m_ring[i].push;
    return sum / kVelocityWindow;
}

bool HoverIntent::trackPress(const PointerSample& s, const HoverGeometry& g)
{
    if (s.down) {
        const QPointF p = s.point();
        m_press = Press{p, s.t, inOpenZone(p, g), g.open && contains(panelReach(g), p)};
        return false;
    }
    return !s.button && m_press.has_value();
}

HoverIntent::HoverIntent(const Seed& seed)
    : m_charge(seed.charge)
    , m_refractoryUntil(seed.refractoryUntil)
    , m_slowSince(seed.slowSince)
{}

void HoverIntent::resetCharge()
{
    m_charge = 0;
    m_slowSince.reset();
    m_movingGain = 0;
    m_restGain = 0;
}

void HoverIntent::quiet()
{
    resetCharge();
    m_latched = true;
}

void HoverIntent::stayOpen()
{
    m_closeAt.reset();
    m_outsideSince.reset();
    m_exitSpeed = 0;
}

double HoverIntent::fastestSpeed(double now, double window) const
{
    double fastest = 0;
    for (const Speed& s : m_speeds)
        if (now - s.t <= window)
            fastest = std::max(fastest, s.v);
    return fastest;
}

// ---- one step ----

HoverDecision HoverIntent::feed(const std::optional<PointerSample>& sample, double now,
                                const HoverGeometry& g)
{
    if (g.pinned) {
        m_closeAt.reset();
        m_outsideSince.reset();
        return {};
    }

    std::optional<Click> click;
    if (sample) {
        const bool farAndIdle =
            !g.open && !sample->fileDrag && sample->y - g.top > 260 && m_charge < 1e-4;
        if (farAndIdle) {
            // start the integrator afresh; the latch is released far away
            m_charge = 0;
            m_chargeT = now;
            m_lastEventT = now;
            m_slowSince.reset();
            m_movingGain = 0;
            m_restGain = 0;
            m_latched = false;
            trackPress(*sample, g);
            remember(*sample, now);
            return {};
        }
        advance(now);
        if (trackPress(*sample, g)) {
            click = Click{m_press->start, m_press->t, m_press->insideN};
            m_press.reset();
        }
        remember(*sample, now);
    } else {
        advance(now);
    }

    const QPointF p = m_lastP;
    const QPointF v = velocity(now);
    const bool drag = sample ? sample->fileDrag : m_lastFileDrag;
    const bool plainButton =
        sample ? sample->button && !sample->fileDrag : m_lastButton && !m_lastFileDrag;

    if (m_latched && !inN(p, g, latchReach))
        m_latched = false;
    const bool latchHolds = m_latched;

    if (g.open)
        return feedOpen(p, v, drag, now, g);
    return feedClosed(sample, p, v, drag, plainButton, latchHolds, click, now, g);
}

HoverDecision HoverIntent::feedOpen(const QPointF& p, const QPointF& v, bool drag, double now,
                                    const HoverGeometry& g)
{
    HoverDecision out;
    resetCharge();
    if (g.gestureBusy || g.menuTracking) {
        stayOpen();
        m_exitVX = 0;
        return out;
    }

    const QRectF k = panelReach(g);
    const bool inSpan = within(p.x(), k.left(), k.right());
    const double below = p.y() - g.panel.bottom(); // distance below the panel

    if (drag) {
        if (inSpan && below > 0 && below < 80) {
            out.fileK = 1 - below / 80;
            out.droplet = out.fileK * 0.5;
            out.tether = tetherFor(below);
            out.inhale = 1;
            out.dropletX = p.x();
            out.fileX = p.x();
        } else if (inSpan && below <= 0 && contains(k, p)) {
            out.fileK = 1;
            out.inhale = 1;
            out.fileX = p.x();
        }
        if (contains(k.adjusted(-30, -30, 30, 30), p) || (inSpan && below > 0 && below < 98)) {
            stayOpen();
            return out;
        }
    }

    if (contains(k, p) || (m_press && m_press->insideK)) {
        stayOpen();
        return out;
    }

    if (const double d = p.y() - k.bottom(); d > 0 && d < 80)
        out.tether = tetherFor(d);

    const QPointF out0 = p - g.panel.center();
    const double a = QPointF::dotProduct(v, out0) / std::max(length(out0), 1.0);
    if (a < -200) { // heading back towards the panel
        stayOpen();
        return out;
    }

    if (!m_outsideSince)
        m_outsideSince = now;
    if (a > m_exitSpeed)
        m_exitVX = v.x();
    m_exitSpeed = std::max(m_exitSpeed, a);

    double delay = 0.12; // inside the menu-bar strip
    if (belowMenuBar(p, g))
        delay = 0.28 - 0.22 * smoothstep(std::clamp((a - 300) / 1100, 0.0, 1.0));
    m_closeAt = std::min(m_closeAt.value_or(std::numeric_limits<double>::infinity()),
                         *m_outsideSince + delay);

    if (now < *m_closeAt - 1e-9) {
        out.wake = m_closeAt;
        return out;
    }
    out.stay = false;
    out.exitSpeed = m_exitSpeed;
    out.exitVX = m_exitVX;
    m_closeAt.reset();
    m_outsideSince.reset();
    m_exitSpeed = 0;
    m_exitVX = 0;
    m_charge = 0;
    m_refractoryUntil = now + 0.25;
    return out;
}

HoverDecision HoverIntent::feedClosed(const std::optional<PointerSample>& sample, const QPointF& p,
                                      const QPointF& v, bool drag, bool plainButton,
                                      bool latchHolds, const std::optional<Click>& click,
                                      double now, const HoverGeometry& g)
{
    HoverDecision out;
    const double speed = length(v);
    m_closeAt.reset();
    m_outsideSince.reset();

    const bool near = inN(p, g, 110);
    if (speed > 150 && near) {
        if (now - m_approachT > 0.6 || speed > length(m_approachV))
            m_approachV = v;
        m_approachT = now;
    }
    if (sample && near) {
        m_speeds[m_speedHead] = {now, speed};
        m_speedHead = (m_speedHead + 1) % speedCount;
    }

    if (drag) {
        const double l = distance(p, g.notch);
        if (l < 220) {
            const double k = (1 - l / 220) * (1 - l / 220);
            out.droplet = out.proximity = out.fileK = k;
            out.inhale = smoothstep(std::clamp((140 - l) / 80, 0.0, 1.0));
            out.dropletX = p.x();
            out.fileX = p.x();
            out.lean = leanFor(p, g);
            resetCharge();
            if (l < dragReach) {
                out.open = OpenKind::drag;
                out.speed = speed;
                out.atX = p.x();
            }
            return out;
        }
    }

    const bool inZone = inOpenZone(p, g);
    if (click && click->insideN && inZone && length(p - click->start) <= 4 &&
        now - click->t < 0.28) {
        // a click opens even inside the refractory time
        resetCharge();
        out.open = OpenKind::click;
        out.atX = p.x();
        return out;
    }

    if (latchHolds || g.gestureBusy || g.menuTracking) {
        resetCharge();
        return out;
    }

    const bool active = inZone && !plainButton;
    if (active) {
        double up = 0; // share of the speed that heads upwards
        if (v.y() <= 0)
            up = speed <= 1 ? -v.y() : -v.y() / speed;
        m_movingGain = MT::Hover::g0() * std::exp(-speed * (1 - 0.6 * up) / MT::Hover::s0());
        m_restGain = MT::Hover::g0();
    } else {
        m_movingGain = 0;
        m_restGain = 0;
        if (plainButton)
            m_charge = 0;
    }

    const double m = std::clamp(g.openDelay, 0.05, 1.0);
    double q = 0;
    bool fromLastEvent = false;
    if (sample) {
        const bool sweep = std::abs(v.x()) > 600 && std::abs(v.x()) > 2 * std::abs(v.y());
        if (sweep || speed >= g.restSpeed) {
            m_slowSince.reset();
            q = now - m_lastEventT;
            fromLastEvent = true;
        } else {
            if (!m_slowSince)
                m_slowSince = now;
            q = now - *m_slowSince;
        }
    } else if (m_slowSince) {
        q = now - *m_slowSince;
    } else {
        q = now - m_lastEventT;
        fromLastEvent = true;
    }
    if (fromLastEvent && q < kMovingWindow - 1e-9)
        q = 0;
    if (!active)
        m_slowSince.reset();

    if (active) {
        if (q >= m - 1e-6 && now >= m_refractoryUntil) {
            out.open = OpenKind::dwell;
            out.speed = std::max(speed, fastestSpeed(now, std::max(m + 0.1, 0.25)));
            out.approach = now - m_approachT < 0.6 ? m_approachV : QPointF();
            out.atX = p.x();
            resetCharge();
            return out;
        }
        if (sample && p.y() <= g.top + 1 && sample->dy < 0) {
            m_charge += std::exp(-std::abs(v.x()) / 200) * (-sample->dy / 28);
            if (m_charge >= 0.999999 && now >= m_refractoryUntil) {
                out.open = OpenKind::push;
                out.speed = std::max({speed, pushRate(now), fastestSpeed(now, 0.25)});
                out.atX = p.x();
                resetCharge();
                return out;
            }
        }
    }

    if (const double b = p.y() - g.notch.bottom(); b > 0) {
        const double side =
            std::max(std::abs(p.x() - g.notch.center().x()) - g.notch.width() / 2, 0.0);
        out.proximity = 1 - std::min(std::hypot(side, b * kSwellDepth) / kSwellReach, 1.0);
    }
    out.hint = std::max(0.35 * out.proximity, smoothstep(clamp01((m_charge - 0.2) / 0.8)));
    out.lean = leanFor(p, g);
    if (active)
        out.wake = std::max(m_refractoryUntil, std::max(m_lastEventT + kMovingWindow,
                                                        m + m_slowSince.value_or(m_lastEventT))) +
                   0.002;
    return out;
}
