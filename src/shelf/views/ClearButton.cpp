#include "shelf/views/ClearButton.h"

#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

ClearButton::ClearButton(double height, std::function<void()> action, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_height(height)
    , m_action(std::move(action))
    , m_press(this)
    , m_bounce(this, [this] { update(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(QStringLiteral("Clear shelf"));
}

void ClearButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, boundingRect());
    QColor ink = Color::onShell();
    ink.setAlphaF(0.5);
    const double s = 15 * m_bounce.scale();
    const QRectF mark(11 - s / 2, m_height / 2 - s / 2, s, s);
    Symbols::paint(painter, QStringLiteral("xmark.circle.fill"), mark, ink);
}

void ClearButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void ClearButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (!boundingRect().contains(event->pos()))
        return;
    ++m_taps;
    m_bounce.follow(MT::reduceMotion() ? 0 : m_taps);
    if (m_action)
        m_action();
}
