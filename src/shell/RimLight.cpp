#include "shell/RimLight.h"

#include "base/Clock.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "ui/Porcelain.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr double kVisible = 0.002; // strengths at or under this draw nothing

// NaN and negatives give 0.
double clamp01(double v)
{
    return v > 0 ? std::min(v, 1.0) : 0.0;
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(clamp01(opacity)));
}

// The timing curves as unit cubic Béziers, so that a curve here moves like
// the same token elsewhere.
QEasingCurve easing(MT::Anim::Kind kind)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    switch (kind) {
    case MT::Anim::Kind::easeIn:
        c.addCubicBezierSegment({0.42, 0}, {1, 1}, {1, 1});
        return c;
    case MT::Anim::Kind::easeOut:
        c.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
        return c;
    case MT::Anim::Kind::easeInOut:
        c.addCubicBezierSegment({0.42, 0}, {0.58, 1}, {1, 1});
        return c;
    case MT::Anim::Kind::spring:
    case MT::Anim::Kind::interactiveSpring:
    case MT::Anim::Kind::linear:
        break;
    }
    return QEasingCurve(QEasingCurve::Linear);
}

// Seconds a timing curve lasts; springs have no fixed end.
double length(const MT::Anim& a)
{
    return a.speed > 0 ? a.duration / a.speed : 0;
}

void strokeLit(QPainter* painter, const QPainterPath& path, const QPointF& centre, double radius,
               double inner, double outer)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, white(inner));
    gradient.setColorAt(1, white(outer));
    QPen pen(QBrush(gradient), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->strokePath(path, pen);
}

// One display frame, as the motion engine's frame timer runs.
std::chrono::milliseconds frameInterval()
{
    const MT::FrameRate rate =
        MT::lowPower() ? NotchMotion::frameRateLowPower : NotchMotion::frameRate;
    return std::chrono::milliseconds(int(1000 / rate.maximum));
}

} // namespace

// ---- the eased pointer values ----

void RimLight::Eased::moveTo(double value, const std::optional<MT::Anim>& with, double now)
{
    if (value == to)
        return;
    const NotchMotion::Axis::Sample s = at(now);
    from = s.x;
    v0 = s.v;
    to = value;
    t0 = now;
    anim = with;
}

NotchMotion::Axis::Sample RimLight::Eased::at(double now) const
{
    if (!anim)
        return {to, 0};
    if (anim->isSpring()) {
        if (anim->response <= 0)
            return {to, 0};
        // the engine's closed form, which already runs slow under slow motion
        NotchMotion::Axis axis;
        axis.spring = MT::Spring{anim->response, anim->damping};
        axis.x0 = from;
        axis.v0 = v0;
        axis.target = to;
        axis.t0 = t0;
        return axis.eval(now);
    }
    const double d = length(*anim);
    if (d <= 0 || now >= t0 + d)
        return {to, 0};
    const double u = std::max(0.0, (now - t0) / d);
    return {from + (to - from) * easing(anim->kind).valueForProgress(u), 0};
}

bool RimLight::Eased::settled(double now) const
{
    if (!anim)
        return true;
    if (!anim->isSpring())
        return now >= t0 + length(*anim);
    const NotchMotion::Axis::Sample s = at(now);
    return std::abs(s.x - to) < eps.x && std::abs(s.v) < eps.v;
}

// ---- the layer ----

RimLight::RimLight(NotchMotion* motion, PointerField* pointer, NotchState* state,
                   QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , clock(&Clock::now)
    , m_motion(motion)
    , m_pointer(pointer)
    , m_state(state)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_panelIn.eps = NotchMotion::Axis::restFor(NotchMotion::Axis::RestClass::unit);
    m_panelX.eps = m_panelY.eps = NotchMotion::Axis::restFor(NotchMotion::Axis::RestClass::point);
    m_panelIn.to = pointer->panelIn();
    m_panelX.to = pointer->panelP().x();
    m_panelY.to = pointer->panelP().y();

    m_follow.setTimerType(Qt::PreciseTimer);
    connect(&m_follow, &QTimer::timeout, this, &RimLight::refresh);

    connect(motion, &NotchMotion::changed, this, &RimLight::refresh);
    connect(pointer, &PointerField::fileKChanged, this, &RimLight::refresh);
    connect(pointer, &PointerField::fileXChanged, this, &RimLight::refresh);
    connect(pointer, &PointerField::panelInChanged, this, &RimLight::followPanel);
    connect(pointer, &PointerField::panelPChanged, this, &RimLight::followPanel);
    connect(state, &NotchState::notchSizeChanged, this, &RimLight::refresh);
    connect(state, &NotchState::hasPhysicalNotchChanged, this, &RimLight::refresh);
    refresh();
}

bool RimLight::wanted()
{
    return wanted(Porcelain::looks(), MT::hide());
}

bool RimLight::wanted(const Porcelain::Looks& looks, const QSet<QString>& hide)
{
    return !looks.on && !looks.noir() && !hide.contains(QStringLiteral("rim"));
}

double RimLight::rimStrength(double fileK, double touch)
{
    // a file only ever lights the rim a little; a touch lights it fully
    return std::max(clamp01(touch), 0.28 * fileK);
}

double RimLight::panelStrength(double panelIn, double ph)
{
    return panelIn > kVisible ? clamp01(panelIn) * clamp01(ph) : 0;
}

double RimLight::outset(double ph)
{
    // the light slides inside the edge as the panel opens; overshoot adds nothing
    return ph >= 0 ? 1 - 1.5 * std::min(ph, 1.0) : 1;
}

std::optional<RimLight::Light> RimLight::light(const Inputs& in, const ShellGeometry& g)
{
    const double f = rimStrength(in.fileK, in.touch);
    const double e = panelStrength(in.panelIn, in.ph);
    if (!(f > kVisible) && !(e > kVisible))
        return std::nullopt;
    Light l;
    l.g = g;
    l.outset = outset(in.ph);
    if (f > kVisible) {
        l.rim = f;
        // under the file, else under the shell's centre
        l.rimX = in.fileK > 0 ? in.fileX : kNotchFrame.center().x() + g.offsetX;
    }
    if (e > kVisible) {
        l.panel = e;
        l.panelP = in.panelP;
    }
    return l;
}

void RimLight::followPanel()
{
    if (!m_pointer)
        return;
    const double now = clock();
    const std::optional<MT::Anim> with = m_pointer->animation();
    m_panelIn.moveTo(m_pointer->panelIn(), with, now);
    m_panelX.moveTo(m_pointer->panelP().x(), with, now);
    m_panelY.moveTo(m_pointer->panelP().y(), with, now);
    refresh();
}

void RimLight::refresh()
{
    if (!m_motion || !m_pointer || !m_state)
        return;
    const double now = clock();
    Inputs in;
    in.touch = m_motion->touch().x;
    in.ph = m_motion->ph().x;
    in.fileK = m_pointer->fileK();
    in.fileX = m_pointer->fileX();
    in.panelIn = m_panelIn.at(now).x;
    in.panelP = {m_panelX.at(now).x, m_panelY.at(now).x};

    std::optional<Light> next;
    // the outline is only worked out while something will be drawn
    if (rimStrength(in.fileK, in.touch) > kVisible || panelStrength(in.panelIn, in.ph) > kVisible)
        next = light(in, ShellGeometry::compute(*m_motion, m_state->notchSize(),
                                                m_state->hasPhysicalNotch(), false));
    if (next != m_light) {
        if (next && (!m_light || next->g != m_light->g))
            setTransform(hangingScale(next->g));
        const bool moved = !next || !m_light || reach(*next) != reach(*m_light);
        if (moved)
            prepareGeometryChange();
        m_light = next;
        // dark, its bounds are empty; its visibility stays its parent's
        // call, as it gates the follow timer
        if (!moved)
            update();
    }
    syncFollow();
}

QRectF RimLight::reach(const Light& l)
{
    return LiquidNotch::rimReach(l.g, kNotchFrame, l.outset, 1);
}

void RimLight::syncFollow()
{
    // the eased values only show while the panel has some height
    const bool moving =
        !m_panelIn.settled(clock()) || !m_panelX.settled(clock()) || !m_panelY.settled(clock());
    const bool live = moving && m_motion && clamp01(m_motion->ph().x) > 0 && isVisible() && scene();
    if (live && !m_follow.isActive())
        m_follow.start(frameInterval());
    else if (!live)
        m_follow.stop();
}

QVariant RimLight::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged || change == ItemSceneHasChanged)
        syncFollow();
    return QGraphicsObject::itemChange(change, value);
}

void RimLight::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_light)
        return;
    const Light& l = *m_light;
    const QPainterPath path = LiquidNotch::rimPath(l.g, kNotchFrame, l.outset);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    if (l.rim > kVisible)
        strokeLit(painter, path, {l.rimX, l.g.height}, 180, l.rim, 0.35 * l.rim);
    if (l.panel > kVisible)
        strokeLit(painter, path, l.panelP, 220, 0.55 * l.panel, 0.05 * l.panel);
}
