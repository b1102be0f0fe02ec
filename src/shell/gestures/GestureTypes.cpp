#include "shell/gestures/GestureTypes.h"

#include "base/Format.h"
#include "platform/TrackpadIntake.h"

#include <algorithm>

QString toRaw(GesturePhase phase)
{
    switch (phase) {
    case GesturePhase::none:
        return QStringLiteral("none");
    case GesturePhase::mayBegin:
        return QStringLiteral("mayBegin");
    case GesturePhase::began:
        return QStringLiteral("began");
    case GesturePhase::changed:
        return QStringLiteral("changed");
    case GesturePhase::stationary:
        return QStringLiteral("stationary");
    case GesturePhase::ended:
        return QStringLiteral("ended");
    case GesturePhase::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

GesturePhase gesturePhaseFromBits(unsigned bits)
{
    using namespace Trackpad;
    if (bits & PhaseBit::mayBegin)
        return GesturePhase::mayBegin;
    if (bits & PhaseBit::began)
        return GesturePhase::began;
    if (bits & PhaseBit::changed)
        return GesturePhase::changed;
    if (bits & PhaseBit::stationary)
        return GesturePhase::stationary;
    if (bits & PhaseBit::ended)
        return GesturePhase::ended;
    if (bits & PhaseBit::cancelled)
        return GesturePhase::cancelled;
    return GesturePhase::none;
}

QString toRaw(GestureOwner owner)
{
    switch (owner) {
    case GestureOwner::none:
        return QStringLiteral("none");
    case GestureOwner::rail:
        return QStringLiteral("rail");
    case GestureOwner::volume:
        return QStringLiteral("volume");
    case GestureOwner::skip:
        return QStringLiteral("skip");
    case GestureOwner::pager:
        return QStringLiteral("pager");
    case GestureOwner::turntable:
        return QStringLiteral("turntable");
    case GestureOwner::pressure:
        return QStringLiteral("pressure");
    case GestureOwner::passThrough:
        return QStringLiteral("passThrough");
    case GestureOwner::stage:
        return QStringLiteral("stage");
    }
    return {};
}

std::optional<GestureOwner> gestureOwnerFromRaw(const QString& raw)
{
    static const GestureOwner all[] = {
        GestureOwner::none,     GestureOwner::rail,        GestureOwner::volume,
        GestureOwner::skip,     GestureOwner::pager,       GestureOwner::turntable,
        GestureOwner::pressure, GestureOwner::passThrough, GestureOwner::stage,
    };
    for (const GestureOwner owner : all)
        if (toRaw(owner) == raw)
            return owner;
    return std::nullopt;
}

bool isOurs(GestureOwner owner)
{
    return owner != GestureOwner::none && owner != GestureOwner::passThrough;
}

QString toRaw(GestureAxis axis)
{
    switch (axis) {
    case GestureAxis::spin:
        return QStringLiteral("spin");
    case GestureAxis::swipeX:
        return QStringLiteral("swipeX");
    case GestureAxis::page:
        return QStringLiteral("page");
    case GestureAxis::slosh:
        return QStringLiteral("slosh");
    case GestureAxis::rail:
        return QStringLiteral("rail");
    }
    return {};
}

GestureOwner ownerOf(const OwnerEvent& event)
{
    return std::visit([](const auto& e) { return e.owner; }, event);
}

QString toText(const OwnerEvent& event)
{
    using namespace OwnerEvents;
    if (const auto* e = std::get_if<Began>(&event))
        return Format::str("began(%s, %g, %g)", qPrintable(toRaw(e->owner)), e->dx, e->dy);
    if (const auto* e = std::get_if<Changed>(&event))
        return Format::str("changed(%s, %g, %g)", qPrintable(toRaw(e->owner)), e->dx, e->dy);
    if (const auto* e = std::get_if<Ended>(&event))
        return Format::str("ended(%s, %g, %g)", qPrintable(toRaw(e->owner)), e->vx, e->vy);
    return QStringLiteral("cancelled(") + toRaw(ownerOf(event)) + QLatin1Char(')');
}

QString toRaw(PinchKind kind)
{
    switch (kind) {
    case PinchKind::magnify:
        return QStringLiteral("magnify");
    case PinchKind::rotate:
        return QStringLiteral("rotate");
    }
    return {};
}

QString toText(const std::optional<PinchEvent>& event)
{
    if (!event)
        return QStringLiteral("none");
    return toRaw(event->kind) + QLatin1Char('(') + toRaw(event->phase) +
           QStringLiteral(", total: ") + Format::shortest(event->total) + QLatin1Char(')');
}

void VelocityEMA::add(double dx, double dy, double t)
{
    if (lastT && t > *lastT) {
        const double dt = t - *lastT;
        if (seeded) {
            v = QPointF(0.35 * (dx / dt) + 0.65 * v.x(), 0.35 * (dy / dt) + 0.65 * v.y());
        } else {
            const double d = std::max(dt, 0.004);
            v = QPointF(dx / d, dy / d);
        }
        seeded = true;
    }
    lastT = t;
    if (dx != 0 || dy != 0)
        lastMoveT = t;
}
