#include "shell/ShellView.h"

#include "base/Clock.h"
#include "light/AmbientConductor.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/OutlineFill.h"
#include "notch/PorcelainShell.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace ShellMask {

namespace {

// The hole over the camera housing, as wide as the housing seen through the
// shell's 85 % scale.
QRectF hole(const QSizeF& notch)
{
    const double gap = (notch.width() + 4) / 0.85;
    return {kNotchFrame.center().x() - gap / 2, 0, gap, notch.height()};
}

} // namespace

QPainterPath path(const ShellGeometry& g, const QSizeF& notch, bool porcelain)
{
    QPainterPath outline = LiquidNotch{g}.path(kNotchFrame);
    if (!porcelain)
        return outline;
    QPainterPath cut;
    cut.addRect(hole(notch));
    return outline.subtracted(cut);
}

bool holds(const ShellGeometry& g, const QSizeF& notch, bool porcelain, const QRectF& r)
{
    if (porcelain && r.adjusted(-1, -1, 1, 1).intersects(hole(notch)))
        return false;
    return LiquidNotch::holds(g, kNotchFrame, r);
}

QPainterPath clip(const ShellGeometry& g, const QSizeF& notch, bool porcelain, const QRectF& r)
{
    QPainterPath out;
    // a point of room for the outline's smoothed edges; a rectangle of no
    // width, as a rectangle clips, to nothing (a path with no point would be
    // rasterized as any path is)
    if (r.isEmpty() || !r.intersects(LiquidNotch::reach(g, kNotchFrame).adjusted(-1, -1, 1, 1))) {
        out.addRect(QRectF(r.left(), r.top(), 0, 1));
        return out;
    }
    if (holds(g, notch, porcelain, r.adjusted(-1, -1, 1, 1))) {
        out.addRect(r);
        return out;
    }
    // Cut a point above `r`, across the straight sides: each row below keeps
    // the very edges and curves of the whole outline, so the same coverage.
    // The sides run straight no lower than where the bottom begins, so a
    // lower `r` is cut there. Where `r` stays a point clear of the top
    // corners on both sides, the outline runs straight across its columns
    // from the top edge down, so the cut may lie as high as that edge.
    const QRectF b = LiquidNotch::box(g, kNotchFrame);
    const bool clearOfCorners =
        r.left() - 1 >= b.left() + g.topRadius && r.right() + 1 <= b.right() - g.topRadius;
    const double waist = std::min(clearOfCorners ? std::max(r.top() - 1, b.top()) : r.top() - 1,
                                  LiquidNotch::straightTo(g, kNotchFrame));
    if (!porcelain && (clearOfCorners || waist >= b.top() + g.topRadius))
        return LiquidNotch::below(g, kNotchFrame, waist);
    return path(g, notch, porcelain);
}

} // namespace ShellMask

namespace {

// Bounds that hold `reach` with `room` to spare, kept while they hold it and
// are not much larger: new bounds repaint the whole shell, where the band the
// outline moved through would do on most frames.
QRectF roomy(const QRectF& bounds, const QRectF& reach, double room)
{
    const double most = 2 * room;
    if (bounds.contains(reach) && reach.adjusted(-most, -most, most, most).contains(bounds))
        return bounds;
    return reach.adjusted(-room, -room, room, room);
}

constexpr double kRoom = 24; // pt of spare bounds round a shell without a shadow

} // namespace

// ---- DropAnts ----

DropAnts::DropAnts(AmbientConductor* conductor, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_conductor(conductor)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_tick.setInterval(1000 / 30);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
    if (m_conductor)
        connect(m_conductor, &AmbientConductor::antsLiveChanged, this, &DropAnts::follow);
    follow();
}

void DropAnts::follow()
{
    const bool live = m_conductor && m_conductor->antsLive();
    if (live && !m_tick.isActive())
        m_tick.start();
    else if (!live)
        m_tick.stop();
    update();
}

void DropAnts::setGeometry(const ShellGeometry& g)
{
    if (m_g == g && !m_drawn.isNull())
        return;
    prepareGeometryChange();
    m_g = g;
    m_drawn = reach(g);
}

namespace {

constexpr double kAntsWidth = 1.5;  // pt
constexpr double kAntsMiter = 10.0; // pen widths

} // namespace

QRectF DropAnts::reach(const ShellGeometry& g)
{
    // the sharp corners' miters reach well past the line's half width
    QPainterPathStroker stroker;
    stroker.setWidth(kAntsWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(kAntsMiter);
    return stroker.createStroke(LiquidNotch{g}.path(kNotchFrame))
        .boundingRect()
        .adjusted(-1, -1, 1, 1);
}

double DropAnts::phaseAt(double seconds, double slowmo)
{
    return -24 * std::fmod(seconds, 600.0) / slowmo;
}

void DropAnts::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const bool live = m_conductor && m_conductor->antsLive();
    const double width = kAntsWidth;
    QColor color = Color::onShell();
    color.setAlphaF(0.35f);
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kAntsMiter);
    // Qt measures dashes in pen widths
    pen.setDashPattern({MT::Drop::antsDash[0] / width, MT::Drop::antsDash[1] / width});
    pen.setDashOffset((live ? phaseAt(Clock::sinceReferenceDate(), MT::slowmo()) : 0) / width);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // the dashes march the outline from its top left corner down the left side
    QPainterPath dashed = LiquidNotch{m_g}.path(kNotchFrame).toReversed();
    dashed.closeSubpath();
    painter->drawPath(dashed);
}

// ---- ShellView ----

ShellView::ShellView(NotchMotion* motion, NotchState* state, AmbientConductor* conductor,
                     QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
    , m_conductor(conductor)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    if (Porcelain::on()) {
        setFlag(ItemHasNoContents);
        m_porcelain = new PorcelainShell(this);
    }
    if (!Porcelain::noir() && !Porcelain::on()) {
        m_shadow = new QGraphicsDropShadowEffect(this);
        m_shadow->setBlurRadius(12);
        m_shadow->setOffset(0, 6);
        setGraphicsEffect(m_shadow);
    }
    connect(motion, &NotchMotion::changed, this, &ShellView::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &ShellView::refresh);
    connect(state, &NotchState::hasPhysicalNotchChanged, this, &ShellView::refresh);
    connect(state, &NotchState::dropTargetedChanged, this, &ShellView::syncAnts);
    refresh();
    syncAnts();
}

void ShellView::refresh()
{
    if (!m_motion || !m_state)
        return;
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    if (m_shadow) {
        const double ph = std::clamp(m_motion->ph().x, 0.0, 1.0);
        m_shadow->setColor(QColor::fromRgbF(0, 0, 0, float(0.5 * ph)));
    }
    if (g == m_g)
        return;
    const QList<QRectF> band = LiquidNotch::changed(m_g, g, kNotchFrame);
    const QTransform before = transform();
    m_g = g;
    setTransform(hangingScale(g));
    if (m_ants)
        m_ants->setGeometry(g);
    if (m_porcelain) {
        m_porcelain->setShellGeometry(g);
        m_porcelain->setNotch(m_state->notchSize());
        return; // it draws the shell, and tells the scene itself
    }
    // new bounds or a new transform repaint the whole layer; a shadow is
    // drawn from the whole shell again; else only the band the outline moved
    // through changes
    // a shadow is drawn whole each time anyway: no room to spare then
    const QRectF reach = LiquidNotch::reach(g, kNotchFrame).adjusted(-1, -1, 1, 1);
    const QRectF bounds = m_shadow ? reach : roomy(m_bounds, reach, kRoom);
    const bool whole = bounds != m_bounds || transform() != before;
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    if (!whole && m_shadow)
        update();
    if (!whole && !m_shadow)
        Painted::changed(this, band);
}

void ShellView::syncAnts()
{
    // the porcelain shell shows a drop target its own way
    if (m_porcelain && m_state)
        m_porcelain->setTargeted(m_state->dropTargeted());
    const bool want = m_state && m_state->dropTargeted() && !Porcelain::on();
    if (want && !m_ants) {
        m_ants = new DropAnts(m_conductor, this);
        m_ants->setGeometry(m_g);
    } else if (!want && m_ants) {
        m_ants->hide();
        m_ants->deleteLater();
        m_ants = nullptr;
    }
}

void ShellView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (Porcelain::on())
        return; // drawn by the porcelain shell
    painter->setRenderHint(QPainter::Antialiasing);
    OutlineFill::fill(painter, m_g, kNotchFrame, Qt::black);
}
