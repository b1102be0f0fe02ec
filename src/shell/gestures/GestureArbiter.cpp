#include "shell/gestures/GestureArbiter.h"

#include <algorithm>
#include <cmath>

namespace {

// Half-open, like the platform's rect test: the far edges are outside.
bool contains(const std::optional<QRectF>& rect, const QPointF& p)
{
    if (!rect || rect->isEmpty())
        return false;
    return p.x() >= rect->left() && p.x() < rect->right() && p.y() >= rect->top() &&
           p.y() < rect->bottom();
}

bool ending(GesturePhase phase)
{
    return phase == GesturePhase::ended || phase == GesturePhase::cancelled;
}

} // namespace

ArbiterOutput GestureArbiter::scroll(const ScrollSample& sample, const GestureContext& context)
{
    ArbiterOutput out;
    // The fling of a gesture the notch owned is swallowed; the content keeps its own.
    if (sample.momentum != GesturePhase::none) {
        out.disposition = isOurs(owner) ? Disposition::consume : Disposition::pass;
        return out;
    }
    // Mouse wheels: the controller routes them on its own.
    if (!sample.precise)
        return out;

    switch (sample.phase) {
    case GesturePhase::none:
        return out;
    case GesturePhase::mayBegin:
        out.catchAxes = catchList(context.railFlung);
        out.touch = true;
        touching = true;
        owner = GestureOwner::none;
        locked = active = committed = false;
        return out;
    case GesturePhase::began:
        owner = GestureOwner::none;
        locked = false;
        active = true;
        committed = false;
        touching = false;
        sum = QPointF();
        vel = VelocityEMA();
        start = sample.location;
        option = sample.option;
        out.touch = true;
        accumulate(sample);
        decide(context, out);
        return out;
    case GesturePhase::changed:
    case GesturePhase::stationary:
        if (!active)
            return out;
        accumulate(sample);
        if (!locked) {
            decide(context, out);
        } else if (isOurs(owner)) {
            out.event = OwnerEvents::Changed{owner, sample.dx, sample.dy};
            out.disposition = Disposition::consume;
        }
        return out;
    case GesturePhase::ended:
    case GesturePhase::cancelled:
        out.touch = false;
        touching = false;
        if (!active)
            return out;
        active = false;
        if (locked && isOurs(owner)) {
            out.disposition = Disposition::consume;
            if (sample.phase == GesturePhase::cancelled) {
                out.event = OwnerEvents::Cancelled{owner};
            } else {
                const bool moving = vel.lastMoveT && sample.t - *vel.lastMoveT <= 0.08;
                const QPointF v = moving ? vel.v : QPointF();
                out.event = OwnerEvents::Ended{owner, v.x(), v.y()};
            }
            committed = true;
        } else if (!locked) {
            owner = GestureOwner::passThrough;
        }
        return out;
    }
    return out;
}

void GestureArbiter::accumulate(const ScrollSample& sample)
{
    sum += QPointF(sample.dx, sample.dy);
    vel.add(sample.dx, sample.dy, sample.t);
}

void GestureArbiter::decide(const GestureContext& context, ArbiterOutput& out)
{
    const std::optional<bool> direction = lock(sum);
    if (!direction) {
        out.disposition = Disposition::hold;
        return;
    }
    locked = true;
    const std::optional<GestureOwner> chosen =
        context.state == 2 ? openOwner(*direction, context, out) : closedOwner(*direction, context);
    if (!chosen) {
        owner = GestureOwner::passThrough;
        out.disposition = Disposition::pass;
        return;
    }
    owner = *chosen;
    out.disposition = Disposition::consume;
    out.event = OwnerEvents::Began{owner, sum.x(), sum.y()};
}

// None lets the gesture through to the content.
std::optional<GestureOwner>
GestureArbiter::openOwner(bool horizontal, const GestureContext& context, ArbiterOutput& out) const
{
    // A fresh hover open: its camera strip keeps the closed notch's controls.
    if (context.adoptable && contains(context.stripRect, start)) {
        if (horizontal) {
            const GestureOwner o = context.hasTrack ? GestureOwner::skip : GestureOwner::pager;
            out.adopted = o == GestureOwner::skip;
            return o;
        }
        if (option || rightOfCamera(context)) {
            out.adopted = true;
            return GestureOwner::volume;
        }
    }
    if (context.tab == NotchState::Tab::home) {
        if (horizontal)
            return context.hasTrack && contains(context.mediaZone, start) ? GestureOwner::skip
                                                                          : GestureOwner::pager;
        return contains(context.artRect, start) ? GestureOwner::volume : GestureOwner::rail;
    }
    if (horizontal)
        return GestureOwner::pager;
    const bool gridTakesIt =
        sum.y() >= 0 ? !context.gridAtTop : context.gridScrollable && !context.gridAtBottom;
    if (context.tall && gridTakesIt)
        return std::nullopt;
    return GestureOwner::rail;
}

std::optional<GestureOwner> GestureArbiter::closedOwner(bool horizontal,
                                                        const GestureContext& context) const
{
    if (horizontal) {
        if (context.hasTrack)
            return GestureOwner::skip;
        if (context.stageBusy)
            return GestureOwner::stage;
        return std::nullopt;
    }
    return option || rightOfCamera(context) ? GestureOwner::volume : GestureOwner::rail;
}

bool GestureArbiter::rightOfCamera(const GestureContext& context) const
{
    return start.x() > context.notchMidX + context.notchW / 2 - 6;
}

PinchOutput GestureArbiter::pinch(PinchKind kind, GesturePhase phase, double value,
                                  const QPointF& at, const GestureContext& context)
{
    bool& streamActive = kind == PinchKind::magnify ? magActive : rotActive;
    const bool& otherActive = kind == PinchKind::magnify ? rotActive : magActive;
    if (phase == GesturePhase::mayBegin || phase == GesturePhase::began) {
        if (!magActive && !rotActive) {
            pinchOwner = GestureOwner::none;
            sumMag = sumRot = 0;
        }
        streamActive = true;
    }
    (kind == PinchKind::magnify ? sumMag : sumRot) += value;
    const bool ends = ending(phase);

    PinchOutput out;
    if (!ends && pinchOwner == GestureOwner::none) {
        const double m = std::abs(sumMag) / 0.06;
        const double r = std::abs(sumRot) / 6;
        if (m < 1 && r < 1)
            return out;
        if (r <= m) {
            pinchOwner = GestureOwner::rail;
            return {Disposition::consume,
                    PinchEvent{PinchKind::magnify, GesturePhase::began, sumMag}};
        }
        const bool onArt = context.state == 2 && context.tab == NotchState::Tab::home &&
                           context.canScrub && contains(context.artRect, at);
        if (onArt) {
            pinchOwner = GestureOwner::turntable;
            return {Disposition::consume,
                    PinchEvent{PinchKind::rotate, GesturePhase::began, sumRot}};
        }
        pinchOwner = GestureOwner::passThrough;
        return out;
    }

    const GesturePhase next = ends ? phase : GesturePhase::changed;
    if (kind == PinchKind::magnify && pinchOwner == GestureOwner::rail)
        out.event = PinchEvent{PinchKind::magnify, next, sumMag};
    else if (kind == PinchKind::rotate && pinchOwner == GestureOwner::turntable)
        out.event = PinchEvent{PinchKind::rotate, next, sumRot};
    out.disposition = isOurs(pinchOwner) ? Disposition::consume : Disposition::pass;
    if (ends) {
        streamActive = false;
        if (!otherActive)
            pinchOwner = GestureOwner::none;
    }
    return out;
}

bool GestureArbiter::busy() const
{
    const bool scrolling = active ? owner != GestureOwner::passThrough : touching;
    return scrolling || isOurs(pinchOwner) || forceActive;
}

double GestureArbiter::forceQ(double pressure, int stage, double transition)
{
    if (stage > 1)
        return 1;
    if (stage < 1)
        return 0;
    const double p = std::clamp(pressure, 0.0, 1.0);
    const double t = std::max(transition, 0.0);
    return std::pow(std::min(std::max(p + t * (1 - p), 0.0), 1.0), 0.7);
}

std::optional<bool> GestureArbiter::lock(const QPointF& sum)
{
    const double a = std::abs(sum.x());
    const double b = std::abs(sum.y());
    const double m = std::max(a, b);
    if (m >= 6) {
        if (a >= 1.3 * b)
            return true;
        if (b >= 1.3 * a)
            return false;
    }
    if (m >= 16)
        return a >= b;
    return std::nullopt;
}

std::vector<GestureAxis> GestureArbiter::catchList(bool railFlung)
{
    std::vector<GestureAxis> list{GestureAxis::spin, GestureAxis::swipeX, GestureAxis::page,
                                  GestureAxis::slosh};
    if (railFlung)
        list.push_back(GestureAxis::rail);
    return list;
}
