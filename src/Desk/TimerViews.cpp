#include "Desk/TimerViews.h"

#include "Desk/TimerRules.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

TimerLeftText::TimerLeftText(const QFont& font, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_font(font)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF TimerLeftText::boundingRect() const
{
    const QFontMetricsF fm(m_font);
    return {0, 0, std::ceil(fm.horizontalAdvance(m_text)), std::ceil(fm.height())};
}

void TimerLeftText::show(const DeskTimer& timer, const QDateTime& now)
{
    const QString text = TimerRules::leftText(TimerRules::left(timer, now));
    if (text == m_text)
        return;
    prepareGeometryChange();
    m_text = text;
}

void TimerLeftText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setFont(m_font);
    painter->setPen(Color::onShell());
    painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

namespace {

QFont chipFont()
{
    return Font::ui(11, Font::Weight::semibold);
}

} // namespace

TimerChip::TimerChip(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setVisible(false);
}

QRectF TimerChip::boundingRect() const
{
    const double text = std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(m_text));
    return {0, 0, 8 + 11 + 4 + text + 8, 22};
}

void TimerChip::show(const QList<DeskTimer>& timers, const QDateTime& now)
{
    const QList<DeskTimer> live = TimerRules::running(timers, now);
    setVisible(!live.isEmpty());
    if (live.isEmpty())
        return;
    const DeskTimer& first = live.front();
    setToolTip(first.label.isEmpty() ? QStringLiteral("Timer") : first.label);
    const QString text = TimerRules::leftText(TimerRules::left(first, now));
    if (text == m_text)
        return;
    prepareGeometryChange();
    m_text = text;
}

void TimerChip::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = Color::onShell();
    fill.setAlphaF(0.1f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(r, 11, 11);
    Symbols::paint(painter, QStringLiteral("timer"), QRectF(8, 5.5, 11, 11), Color::onShell());
    painter->setPen(Color::onShell());
    painter->setFont(chipFont());
    painter->drawText(QRectF(23, 0, r.width() - 23, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      m_text);
    painter->restore();
}

void TimerChip::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void TimerChip::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (boundingRect().contains(event->pos()) && onTap)
        onTap();
}
