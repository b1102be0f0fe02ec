#include "shelf/views/MoreChip.h"

#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

MoreChip::MoreChip(int count, double width, std::function<void()> action, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_count(count)
    , m_previous(count)
    , m_width(width)
    , m_action(std::move(action))
    , m_press(this)
    , m_roll(this, 1, [this] { update(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(QStringLiteral("Show all"));
}

QString MoreChip::label(int count)
{
    return QStringLiteral("+") + QLocale::c().toString(count);
}

QFont MoreChip::labelFont(int count, double width)
{
    constexpr double size = 20;
    constexpr double pad = 3; // each side
    const QFont font = Font::ui(size, Font::Weight::semibold);
    const double w = QFontMetricsF(font).horizontalAdvance(label(count));
    if (w <= width - 2 * pad)
        return font;
    return Font::ui(size * (width - 2 * pad) / w, Font::Weight::semibold);
}

void MoreChip::setCount(int count)
{
    if (count == m_count)
        return;
    m_previous = m_count;
    m_count = count;
    m_roll.set(0, std::nullopt);
    m_roll.set(1, MT::anim(MT::numeric));
}

void MoreChip::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = boundingRect();
    m_press.apply(painter, box);
    QColor fill = Color::onShell();
    fill.setAlphaF(0.06);
    QPainterPath plate;
    plate.addRoundedRect(box, 10, 10);
    painter->fillPath(plate, fill);

    // the roll keeps one size for both counts, the one the wider needs
    const QFont digits = labelFont(std::max(m_count, m_previous), box.width());
    const QFontMetricsF fm(digits);
    const double chevron = 12;
    const double top = (box.height() - fm.height() - 4 - chevron) / 2;
    const QRectF line(0, top, box.width(), fm.height());
    painter->setFont(digits);
    painter->save();
    painter->setClipRect(line);
    const double q = m_roll.value();
    const bool up = m_count > m_previous;
    const double travel = fm.height() * (up ? 1 : -1);
    if (q < 1) {
        QColor old = Color::onShell();
        old.setAlphaF(std::clamp(1 - q, 0.0, 1.0));
        painter->setPen(old);
        painter->drawText(line.translated(0, -travel * q), Qt::AlignCenter, label(m_previous));
    }
    QColor ink = Color::onShell();
    ink.setAlphaF(std::clamp(q, 0.0, 1.0));
    painter->setPen(ink);
    painter->drawText(line.translated(0, travel * (1 - q)), Qt::AlignCenter, label(m_count));
    painter->restore();

    QColor dim = Color::onShell();
    dim.setAlphaF(0.6);
    const QRectF mark(box.width() / 2 - chevron / 2, line.bottom() + 4, chevron, chevron);
    Symbols::paint(painter, QStringLiteral("chevron.down"), mark, dim);
}

void MoreChip::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void MoreChip::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (boundingRect().contains(event->pos()) && m_action)
        m_action();
}
