#include "privacy/views/VeilLip.h"

#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/VeilCenter.h"
#include "ui/MT.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kLowest = 376;     // pt from the panel's top, the centre at most
constexpr double kBelow = 6;        // pt from the outline's bottom to the centre
constexpr double kCorner = 7;       // pt, the bottom corners
constexpr double kSymbolSize = 9.5; // pt box of the 8 pt symbol

} // namespace

VeilLip::VeilLip(const Inputs& in, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_in(in)
    , m_motion(in.motion)
    , m_state(in.state)
    , m_veil(in.veil)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    if (m_motion)
        connect(m_motion, &NotchMotion::changed, this, &VeilLip::refresh);
    if (m_state) {
        connect(m_state, &NotchState::quietChanged, this, &VeilLip::refresh);
        connect(m_state, &NotchState::notchSizeChanged, this, &VeilLip::refresh);
        connect(m_state, &NotchState::hasPhysicalNotchChanged, this, &VeilLip::refresh);
    }
    if (m_veil)
        connect(m_veil, &VeilCenter::reasonsChanged, this,
                [this] { fadeTo(m_veil && !m_veil->reasons().empty() ? 1 : 0); });
    // what holds at creation shows without a fade
    m_target = m_fade = m_veil && !m_veil->reasons().empty() ? 1 : 0;
    refresh();
}

QPointF VeilLip::tabCentre(const ShellGeometry& g)
{
    return {kNotchFrame.center().x() + g.offsetX, std::min(g.height + kBelow, kLowest)};
}

QPainterPath VeilLip::tabPath(const QRectF& r)
{
    const double k = std::min({kCorner, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - k);
    path.quadTo(r.bottomRight(), QPointF(r.right() - k, r.bottom()));
    path.lineTo(r.left() + k, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - k));
    path.closeSubpath();
    return path;
}

bool VeilLip::wanted() const
{
    return m_in.tovoOn && m_state && !m_state->quiet() && m_motion;
}

std::optional<QRectF> VeilLip::tabRect() const
{
    if (!wanted() || !(m_fade > 0))
        return std::nullopt;
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    const QPointF c = tabCentre(g);
    return QRectF(c.x() - tabSize.width() / 2, c.y() - tabSize.height() / 2, tabSize.width(),
                  tabSize.height());
}

void VeilLip::fadeTo(double target)
{
    if (target == m_target)
        return;
    m_target = target;
    if (m_animation)
        m_animation->stop();
    const double from = m_fade;
    auto* animation = new TokenAnimation(MT::anim(MT::cardIn), 0, this);
    connect(animation, &TokenAnimation::valueChanged, this, [this, from, target](double v) {
        m_fade = std::clamp(from + (target - from) * v, 0.0, 1.0);
        refresh();
    });
    connect(animation, &QAbstractAnimation::finished, this, [this, target] {
        m_fade = target;
        refresh();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VeilLip::refresh()
{
    const std::optional<QRectF> now = tabRect();
    setVisible(now.has_value());
    setOpacity(m_fade);
    if (now != m_shown) {
        prepareGeometryChange();
        m_shown = now;
        emit tabChanged();
    }
}

void VeilLip::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_shown)
        return;
    const QRectF tab = *m_shown;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(tabPath(tab), Qt::black);
    const QRectF symbol(tab.center().x() - kSymbolSize / 2, tab.center().y() - kSymbolSize / 2,
                        kSymbolSize, kSymbolSize);
    Symbols::paint(painter, QStringLiteral("eye.slash.fill"), symbol,
                   QColor::fromRgbF(1, 1, 1, 0.92f));
}
