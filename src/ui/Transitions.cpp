#include "ui/Transitions.h"

#include "base/Math.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsItem>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

using Math::clamp01;

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

QTransform about(const QPointF& p, const QTransform& m)
{
    return QTransform::fromTranslate(-p.x(), -p.y()) * m * QTransform::fromTranslate(p.x(), p.y());
}

// Blends a before-phase look toward identity by q.
Effect toward(const Effect& before, double q)
{
    Effect e = before;
    e.opacity = lerp(before.opacity, 1, q);
    e.blur = lerp(before.blur, 0, q);
    e.scale = lerp(before.scale, 1, q);
    e.scaleY = lerp(before.scaleY, 1, q);
    e.offset = before.offset * (1 - q);
    e.turn = lerp(before.turn, 0, q);
    return e;
}

} // namespace

// ---- Effect ----

QTransform Effect::transform(const QRectF& rect) const
{
    QTransform t;
    if (turn != 0) {
        QTransform r;
        r.rotate(turn, Qt::YAxis);
        t *= about({rect.left() + turnAnchorX * rect.width(), rect.center().y()}, r);
    }
    if (scaleY != 1)
        t *= about(rect.center(), QTransform::fromScale(1, scaleY));
    if (scale != 1) {
        const QPointF a(rect.left() + anchor.x() * rect.width(),
                        rect.top() + anchor.y() * rect.height());
        t *= about(a, QTransform::fromScale(scale, scale));
    }
    if (!offset.isNull())
        t *= QTransform::fromTranslate(offset.x(), offset.y());
    return t;
}

void Effect::applyTo(QGraphicsItem* item, const QRectF& rect) const
{
    item->setOpacity(std::clamp(opacity, 0.0, 1.0));
    item->setTransform(transform(rect));
    auto* blurEffect = qobject_cast<QGraphicsBlurEffect*>(item->graphicsEffect());
    if (blur > 0.05 && opacity > 0) {
        if (!blurEffect) {
            blurEffect = new QGraphicsBlurEffect;
            blurEffect->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
            item->setGraphicsEffect(blurEffect);
        }
        blurEffect->setBlurRadius(blur);
    } else if (blurEffect) {
        item->setGraphicsEffect(nullptr);
    }
}

// ---- Reveal ----

double Reveal::progress(Axis axis, double value, double start)
{
    if (axis != Axis::c)
        return clamp01((value - start) / std::clamp(1 - start, 0.05, 0.45));
    return Math::smoothstep((value - start) / std::clamp(1 - start, 0.05, 0.42));
}

Effect Reveal::effect(const Inputs& in) const
{
    const bool rm = in.reduceMotion;
    Effect e;
    e.anchor = anchor;
    if (axis != Axis::c) {
        const double l = progress(axis, in.value, delay);
        e.opacity = l;
        e.anchor = {0.5, 0};
        if (!rm) {
            e.scale = 0.94 + 0.06 * l;
            e.offset = {0, -8 * (1 - l)};
        }
        return e;
    }
    const double side = column ? in.contentSide : 0;
    const int rank = this->rank(in.contentSide);
    double p = progress(axis, in.value, 0.07 * rank + delay);
    if (guards && frame && in.shell)
        p = std::min(p, MT::shellClear(*in.shell, *frame));
    e.blur = blurs && !rm ? 8 * (1 - p) : 0;
    if (!relative) {
        if (scaleY && !rm)
            e.scaleY = 0.2 + 0.8 * p;
        if (!rm) {
            e.scale = 0.92 + 0.08 * p;
            e.offset = {-28 * side * (1 - p), -8 * (1 - p)};
        }
        e.opacity = p;
        return e;
    }
    const double q = progress(axis, in.value, 0.07 * rank + *relative);
    const double k = std::max(q - p, 0.0) / (0.92 + 0.08 * q);
    if (!rm) {
        e.scale = (0.92 + 0.08 * p) / (0.92 + 0.08 * q);
        e.offset = {-28 * side * k, -8 * k};
    }
    e.opacity = std::min(p / std::max(q, 0.0001), 1.0);
    return e;
}

bool Reveal::begun(const Inputs& in) const
{
    if (axis != Axis::c)
        return true;
    return progress(axis, in.value, 0.07 * rank(in.contentSide) + delay) > 0;
}

int Reveal::rank(double contentSide) const
{
    // a column's place in the stagger, counted from the side the content comes from
    if (!column || contentSide == 0)
        return 0;
    return contentSide > 0 ? *column : 3 - *column;
}

QRectF Reveal::measured(const QRectF& f)
{
    const auto r2 = [](double v) { return std::round(v / 2) * 2; };
    return {r2(f.x()), r2(f.y()), r2(f.width()), r2(f.height())};
}

// ---- TallFade ----

double TallFade::opacity(double tall) const
{
    const double v = Math::smoothstep((tall - from) / (to - from));
    return out ? 1 - v : v;
}

// ---- Swap ----

namespace Swap {

Transition hero(const SwapMood& mood, bool rm)
{
    Transition t;
    if (mood.collapsed && !rm)
        t.in = {MT::anim(MT::flipIn), 0.16};
    else if (!rm && mood.d == 0)
        t.in = {MT::anim(MT::focusIn), 0.1};
    else
        t.in = {MT::anim(MT::cardIn), 0};
    t.out = {MT::anim(MT::Anim::curve(MT::Anim::Kind::linear, 0.35)), 0};
    return t;
}

Effect heroIn(const SwapMood& mood, double q, bool rm)
{
    Effect before;
    before.anchor = {0.5, 0.5};
    if (rm) {
        before.opacity = 0;
    } else if (mood.collapsed) {
        before.turn = -90;
    } else if (mood.d == 0) {
        before.blur = 10;
        before.scale = 1.06;
        before.opacity = 0;
    } else {
        before.turn = mood.d * -28;
        before.turnAnchorX = mood.d > 0 ? 0 : 1;
        before.scale = 0.92;
        before.offset = {mood.d * 26, 0};
        before.blur = 6;
        before.opacity = 0;
    }
    return toward(before, clamp01(q));
}

Effect heroOut(const SwapMood& mood, double p, bool rm)
{
    Effect e;
    e.anchor = {0.5, 0.5};
    const double h = p / (0.16 / 0.35);
    const double l = h < 0 ? 0 : h >= 1 ? 1 : h * h;
    if (rm) {
        e.opacity = 1 - clamp01(p);
    } else if (mood.collapsed) {
        e.turn = l * 90;
    } else if (mood.d != 0) {
        e.turnAnchorX = mood.d > 0 ? 1 : 0;
        e.turn = mood.d * 22 * l;
        e.scale = 1 - 0.12 * l;
        e.offset = {mood.d * l * -18, 0};
        e.blur = 8 * l;
        e.opacity = 1 - l;
    } else {
        const double l2 = clamp01(p) * clamp01(p);
        e.blur = 10 * l2;
        e.scale = 1 - 0.06 * l2;
        e.opacity = 1 - l2;
    }
    return e;
}

Transition words(Words kind, const SwapMood* mood, bool rm)
{
    Transition t;
    t.out = {MT::anim(MT::Anim::curve(MT::Anim::Kind::linear, 0.16)), 0};
    if (rm) {
        t.in = {MT::anim(MT::cardIn), 0};
        t.out = {MT::anim(MT::cardIn), 0};
        return t;
    }
    if (mood && mood->d != 0)
        t.in = {MT::anim(MT::cardIn), 0.04};
    else if (kind == Words::artist)
        t.in = {MT::anim(MT::cardIn), 0.06};
    else
        t.in = {MT::anim(MT::glyphRise), 0};
    return t;
}

WordLook wordsIn(Words kind, double d, double q, bool rm)
{
    q = clamp01(q);
    if (rm)
        return {toward(Effect{.opacity = 0}, q), 1};
    Effect before;
    if (d != 0) {
        before.offset = {d * 26, 0};
        before.blur = 6;
        before.opacity = 0;
        return {toward(before, q), 1};
    }
    if (kind == Words::title)
        return {Effect{}, q};
    before.offset = {0, 6};
    before.blur = 4;
    before.opacity = 0;
    return {toward(before, q), 1};
}

Effect wordsOut(Words kind, const SwapMood* mood, double p, bool rm)
{
    Effect e;
    if (rm) {
        e.opacity = 1 - clamp01(p);
        return e;
    }
    if (mood && mood->d != 0) {
        const double l = clamp01(p) * clamp01(p);
        e.offset = {mood->d * l * -18, 0};
        e.blur = 6 * l;
        e.opacity = 1 - l;
    } else if (kind == Words::title) {
        const double l = clamp01(p / 0.875);
        e.opacity = 1 - (1 - (1 - l) * (1 - l));
    } else {
        const double l = clamp01(p) * clamp01(p);
        e.offset = {0, -6 * l};
        e.blur = 4 * l;
        e.opacity = 1 - l;
    }
    return e;
}

} // namespace Swap

// ---- GlyphRise ----

namespace GlyphRise {

double stagger(int n)
{
    return std::min(0.25 / std::max(n, 1), 0.014);
}

double window(int n)
{
    if (n <= 0)
        return 0.42;
    return std::max(0.42 - stagger(n) * (n - 1), 0.12);
}

std::optional<Slice> slice(double x, int i, int n)
{
    if (x >= 1)
        return Slice{};
    const double q = std::max((0.42 * x - stagger(n) * i) / window(n), 0.0);
    const double r = std::min(q, 1.0);
    if (r == 0)
        return std::nullopt;
    return Slice{r, 8 * (1 - r), q < 1 ? 3 * (1 - r) : 0};
}

} // namespace GlyphRise
