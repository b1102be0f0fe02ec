#include "media/views/VialLiquid.h"

#include "media/VolumeShown.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

QPainterPath LiquidFill::path(const QRectF& in) const
{
    const double usable = std::max(0.0, in.height() - headroom);
    const double l = std::max(level, 0.0);
    const double surface = in.bottom() - usable * std::min(l, 1.0);
    // past full the middle rises into the headroom, the walls hold the edges
    const double bulge = l > 1 ? std::min(headroom, (l - 1) * usable) : 0;
    constexpr int steps = 24;
    QPainterPath p;
    p.moveTo(in.bottomLeft());
    p.lineTo(in.bottomRight());
    for (int i = steps; i >= 0; --i) {
        const double u = double(i) / steps; // 0 left … 1 right
        const double x = in.left() + in.width() * u;
        const double wave = amp * std::sin(phase + 2 * std::numbers::pi * u);
        const double lean = tilt * (2 * u - 1);
        const double dome = bulge * std::sin(std::numbers::pi * u);
        const double y = std::clamp(surface - wave - lean - dome, in.top(), in.bottom());
        p.lineTo(x, y);
    }
    p.closeSubpath();
    return p;
}

namespace {

constexpr double kGlassW = 14;   // pt, the vial's width
constexpr double kOuterPad = 12; // pt from the wing's outer edge to the vial
constexpr double kColumnGap = 7; // pt between the symbol and number and the vial
constexpr double kSymbol = 13;

QFont numberFont()
{
    return Font::ui(11, Font::Weight::semibold);
}

} // namespace

VialLiquid::Layout VialLiquid::layout(const ShellGeometry& g)
{
    const double outer = 320 + g.offsetX + g.width / 2;
    const double midY = g.height / 2;
    const double glassH = liquidHeight + headroom;
    const QRectF glass(outer - kOuterPad - kGlassW, midY - glassH / 2, kGlassW, glassH);
    // the number as wide as "100", its symbol centred above it
    static const QFontMetricsF fm(numberFont());
    static const double columnW =
        std::max(kSymbol, std::ceil(fm.horizontalAdvance(QStringLiteral("100"))));
    static const double numberH = std::ceil(fm.height());
    const double columnRight = glass.left() - kColumnGap;
    const double centreX = columnRight - columnW / 2;
    const double top = midY - (kSymbol + 2 + numberH) / 2;
    return {.glass = glass,
            .symbol = QRectF(centreX - kSymbol / 2, top, kSymbol, kSymbol),
            .number = QRectF(columnRight - columnW, top + kSymbol + 2, columnW, numberH)};
}

QString VialLiquid::symbol(const Sound& sound)
{
    // muted wins over the headphones, so a mute always shows
    if (sound.muted)
        return QStringLiteral("speaker.slash.fill");
    return sound.route.headphones ? QStringLiteral("headphones")
                                  : QStringLiteral("speaker.wave.2.fill");
}

VialLiquid::VialLiquid(NotchMotion* motion, NotchState* state, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
{
    setAcceptedMouseButtons(Qt::NoButton);
    connect(motion, &NotchMotion::changed, this, &VialLiquid::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &VialLiquid::refresh);
    refresh();
}

QRectF VialLiquid::boundingRect() const
{
    return m_layout.glass.united(m_layout.symbol).united(m_layout.number).adjusted(-2, -2, 2, 2);
}

void VialLiquid::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void VialLiquid::setSound(const Sound& sound)
{
    if (sound == m_sound)
        return;
    m_sound = sound;
    update();
}

void VialLiquid::setTilt(double tilt)
{
    if (tilt == m_tilt)
        return;
    m_tilt = tilt;
    refresh();
}

void VialLiquid::refresh()
{
    if (!m_motion || !m_state)
        return;
    const QSizeF notch = m_state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, notch, m_state->hasPhysicalNotch(), false);
    const double shown = VolumeShown::vial(m_motion->vol().x, m_motion->ph().x);
    setVisible(shown > 0.002);
    setOpacity(std::clamp(shown, 0.0, 1.0));
    if (!isVisible())
        return;
    // the right wing, mirroring the cover's place on the left
    const Layout l = layout(g);
    if (l != m_layout) {
        prepareGeometryChange();
        m_layout = l;
    }
    const double slosh = m_motion->slosh().x;
    m_fill = {.level = m_motion->lvl().x,
              .amp = std::clamp(std::abs(slosh), 0.0, 3.0),
              .phase = slosh * 1.7,
              .tilt = m_tilt * std::clamp(slosh, -4.0, 4.0),
              .headroom = headroom};
    update();
}

void VialLiquid::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF glassRect = m_layout.glass;
    if (glassRect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = Color::onShell();
    Symbols::paint(painter, symbol(m_sound), m_layout.symbol, ink);
    painter->setPen(ink);
    painter->setFont(numberFont());
    painter->drawText(m_layout.number, Qt::AlignCenter, VolumeRoute::percent(m_sound.level));

    const double r = glassRect.width() * 0.3;
    QPainterPath glass;
    glass.addRoundedRect(glassRect, r, r);
    QColor empty = m_tint;
    empty.setAlphaF(0.18f);
    painter->fillPath(glass, empty);
    painter->setClipPath(glass);
    painter->fillPath(m_fill.path(glassRect), m_tint);
    painter->restore();
}
