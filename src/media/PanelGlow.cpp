#include "media/PanelGlow.h"

#include "notch/PointerField.h"
#include "ui/MT.h"

#include <QPainter>
#include <QRadialGradient>

PanelGlow::PanelGlow(PointerField* pointer, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_pointer(pointer)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (pointer) {
        connect(pointer, &PointerField::panelInChanged, this, [this] { update(); });
        connect(pointer, &PointerField::panelUVChanged, this, [this] { update(); });
    }
}

std::optional<PanelGlow::Glow> PanelGlow::glow(double panelIn, const QPointF& uv, bool rm)
{
    if (rm || panelIn <= 0.002)
        return std::nullopt;
    return Glow{QPointF((uv.x() * 0.5 + 0.5) * 520, (uv.y() * 0.5 + 0.5) * 152), 0.04 * panelIn};
}

void PanelGlow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_pointer)
        return;
    const auto g = glow(m_pointer->panelIn(), m_pointer->panelUV(), MT::reduceMotion());
    if (!g)
        return;
    QRadialGradient gradient(g->centre, 220);
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(g->opacity)));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter->fillRect(boundingRect(), gradient);
}
