#include "notch/PorcelainShell.h"

#include "base/Math.h"
#include "notch/LiquidNotch.h"
#include "ui/Porcelain.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kRevealSpan = 14; // points of growth past the notch to show the body fully
constexpr QRectF kFrame(0, 0, PorcelainShell::kFrameWidth, PorcelainShell::kFrameHeight);

struct Shadow
{
    double opacity;
    double radius;
    QPointF offset;
};
const Shadow kShadows[] = {{0.08, 3, {0, 2}}, {0.18, 16, {0, 10}}};

// A soft shadow: the outline widened step by step in thin layers whose
// opacities add up to the shadow's, which reads as a blur of that radius.
void paintShadow(QPainter* p, const QPainterPath& outline, const Shadow& s)
{
    constexpr int kSteps = 8;
    QColor c = Porcelain::shade();
    p->save();
    p->translate(s.offset);
    c.setAlphaF(float(s.opacity / kSteps));
    p->fillPath(outline, c);
    for (int i = 1; i < kSteps; ++i) {
        QPen pen(c, 2 * s.radius * i / kSteps);
        pen.setJoinStyle(Qt::RoundJoin);
        p->strokePath(outline, pen);
    }
    p->restore();
}

} // namespace

double PorcelainShell::smoothstep(double t)
{
    return Math::smoothstep(t);
}

double PorcelainShell::reveal(const ShellGeometry& g, const QSizeF& notch)
{
    return smoothstep(std::clamp((g.height - notch.height()) / kRevealSpan, 0.0, 1.0));
}

QRectF PorcelainShell::cut(const QSizeF& notch, double s)
{
    const double w = notch.width() + 12 - 8 * s;
    return QRectF(kFrameWidth / 2 - w / 2, 0, w, notch.height());
}

QPointF PorcelainShell::pivot(const ShellGeometry& g)
{
    return QPointF((0.5 + g.offsetX / kFrameWidth) * kFrameWidth, 0);
}

QRectF PorcelainShell::scaled(const QRectF& r, double scale, const QPointF& about)
{
    return QRectF(about.x() + (r.x() - about.x()) * scale, about.y() + (r.y() - about.y()) * scale,
                  r.width() * scale, r.height() * scale);
}

PorcelainShell::PorcelainShell(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{}

QRectF PorcelainShell::reach(const ShellGeometry& g, const QSizeF& notch)
{
    const double s = reveal(g, notch);
    QRectF r = cut(notch, s);
    if (s > 0.001) {
        // the widest shadow spreads 14 pt and drops 10 pt
        const QRectF body = LiquidNotch::reach(g, kFrame).adjusted(-16, -16, 16, 26);
        r |= scaled(body, bodyScale(s), pivot(g));
    }
    return r.adjusted(-1, -1, 1, 1);
}

void PorcelainShell::changed()
{
    const QRectF bounds = reach(m_g, m_notch);
    if (bounds == m_bounds) {
        update();
        return;
    }
    prepareGeometryChange();
    m_bounds = bounds;
}

void PorcelainShell::setShellGeometry(const ShellGeometry& g)
{
    if (m_g == g)
        return;
    m_g = g;
    changed();
}

void PorcelainShell::setNotch(const QSizeF& notch)
{
    if (m_notch == notch)
        return;
    m_notch = notch;
    changed();
}

void PorcelainShell::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
}

void PorcelainShell::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    p->setRenderHint(QPainter::Antialiasing);
    const double s = reveal(m_g, m_notch);
    if (s > 0.001)
        paintBody(p, s);
    const NotchShape shape{.topRadius = 6, .bottomRadius = 10};
    p->fillPath(shape.path(cut(m_notch, s)), Qt::black);
}

void PorcelainShell::paintBody(QPainter* p, double s) const
{
    const QPainterPath outline = LiquidNotch{m_g}.path(kFrame);
    const QRectF box = outline.boundingRect();

    p->save();
    p->setOpacity(s);
    const QPointF about = pivot(m_g);
    p->translate(about);
    p->scale(bodyScale(s), bodyScale(s));
    p->translate(-about);

    for (const Shadow& shadow : kShadows)
        paintShadow(p, outline, shadow);

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, Porcelain::ivoryTop());
    fill.setColorAt(1, Porcelain::ivoryFoot());
    p->fillPath(outline, fill);

    QColor edge = Porcelain::ink();
    edge.setAlphaF(0.08f);
    p->strokePath(outline, QPen(edge, 0.5));
    if (m_targeted) {
        QPen dash(Porcelain::coral(), 1.5);
        // Qt counts dashes in pen widths.
        dash.setDashPattern({6 / 1.5, 5 / 1.5});
        p->strokePath(outline, dash);
    }
    p->restore();
}
