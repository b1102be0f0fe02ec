#include "light/RimRules.h"

#include "base/Math.h"
#include "light/ChargeRules.h"

#include <algorithm>
#include <cmath>

RimClock::Shown RimClock::show(double raw)
{
    if (m_lastRaw && *m_lastRaw == raw)
        return m_last;
    m_lastRaw = raw;
    Shown out{raw, false};
    if (m_shown) {
        const double d = raw - *m_shown;
        if (std::abs(d) > 2)
            out.jump = true;
        else if (d < 0 && d > -0.5)
            out.seconds = *m_shown; // a small step back is held
    }
    m_shown = out.seconds;
    m_last = out;
    return out;
}

namespace RimRules {

bool exists(bool hasSource, std::optional<double> duration)
{
    return hasSource && duration && *duration > 0;
}

double raw(const RimSource& src, double now)
{
    const double base = src.position.value_or(0);
    const double estimate =
        src.playing ? std::max(base + (now - src.at), 0.0) : std::max(base, 0.0);
    return std::min(src.duration, estimate);
}

double fraction(double seconds, double duration)
{
    if (!(duration > 0))
        return 0;
    const double f = seconds / duration;
    if (f < 0)
        return 0;
    return f >= 1 ? 1 : f;
}

Tick tick(const RimSource& src, RimClock& clock, double now)
{
    const RimClock::Shown shown = clock.show(raw(src, now));
    return {fraction(shown.seconds, src.duration), shown.jump};
}

double interval(double length, double duration)
{
    const double i = length >= 1 ? duration / length : duration;
    return std::clamp(i, 0.25, 2.0);
}

double collapsedInterval(const QSizeF& ring, double duration)
{
    const double perimeter = 2 * (ring.width() + ring.height());
    return interval(2 * perimeter, duration);
}

double expandedInterval(double shellWidth, double topRadius, double duration)
{
    return interval(2 * (shellWidth - 2 * topRadius), duration);
}

double collapsedVisibility(const Axes& axes)
{
    // the charging wing's visibility, which the peek band also pushes away
    return (1 - Math::clamp01(axes.pk)) * ChargeRules::wingVis(axes.a, axes.ph);
}

bool collapsedExists(const Axes& axes)
{
    return collapsedVisibility(axes) > 0.001;
}

bool expandedExists(const Axes& axes, bool warm)
{
    return (axes.ph > 0.002 && axes.c > 0.002) || warm;
}

double expandedOpacity(double c)
{
    return Math::smoothstep((c - 0.2) / 0.42);
}

bool interactive(double c)
{
    return c > 0.85;
}

double activityGate(NotchState::Activity activity)
{
    using A = NotchState::Activity;
    switch (activity) {
    case A::none:
    case A::music:
    case A::peek:
        return 1;
    case A::volume:
    case A::charging:
    case A::alert:
    case A::call:
    case A::timer:
    case A::notice:
        return 0;
    }
    return 0;
}

Slot lerp(const Slot& from, const Slot& to, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return {QRectF(mix(from.rect.x(), to.rect.x()), mix(from.rect.y(), to.rect.y()),
                   mix(from.rect.width(), to.rect.width()),
                   mix(from.rect.height(), to.rect.height())),
            mix(from.radius, to.radius)};
}

double wingSpan(const QSizeF& notch, double a)
{
    return notch.width() + 12 + 2 * Math::clamp01(a) * (notch.height() + 14);
}

double peekWidth(double span, double pkText)
{
    if (pkText >= 60)
        return std::min(std::max(span, pkText + 86), 380.0);
    return span <= 146 ? 146 : std::min(span, 380.0);
}

Slot collapsedSlot(const SlotInput& in)
{
    const double h = in.notch.height();
    const double a = Math::clamp01(in.a);
    const Slot dot{QRectF(in.offsetX + 316, h / 2 - 4, 8, 8), 2.5};
    const double span = wingSpan(in.notch, a);
    const Slot wing{QRectF(in.offsetX + 320 - (span + 18 * in.swell) / 2 + 14, 5, h - 10, h - 10),
                    in.wingRadius};
    const Slot inWing = lerp(dot, wing, Math::clamp01((a - 0.1) / 0.45));
    const double pw = peekWidth(span, in.pkText);
    const Slot peek{QRectF(320 - pw / 2 + 18, h + 8, 40, 40), 8};
    Slot out = lerp(inWing, peek, Math::clamp01(in.pk));
    out.rect.translate(in.swipeX, 0);
    return out;
}

} // namespace RimRules
