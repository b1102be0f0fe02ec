#include "deck/CardKit.h"

#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/TextLines.h"
#include "ui/ViewKit.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace CardKit {

QColor ink(double opacity)
{
    QColor c = Color::onShell();
    c.setAlphaF(float(opacity));
    return c;
}

QString elided(const QString& text, const QFont& font, double width)
{
    // a card draws the same lines at every frame of a motion: each is cut to
    // its room once, not shaped twice per paint
    static QCache<QString, QString> kept(256);
    const QString key =
        font.key() + QChar(0x1f) + QString::number(width, 'g', 17) + QChar(0x1f) + text;
    if (const QString* line = kept.object(key))
        return *line;
    const QString line = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    kept.insert(key, new QString(line));
    return line;
}

void line(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
          const QColor& color, int align)
{
    painter->setFont(font);
    painter->setPen(color);
    TextLines::draw(painter, rect, align, elided(text, font, rect.width()));
}

double width(const QString& text, const QFont& font)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

} // namespace CardKit

namespace {

constexpr double kIcon = 11;

QFont keyFont()
{
    return Font::ui(10, Font::Weight::regular);
}

} // namespace

CardChip::CardChip(Spec spec, std::function<void()> tap, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_spec(std::move(spec))
    , m_tap(std::move(tap))
    , m_press(this)
    , m_width(widthOf(m_spec))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(m_spec.title);
}

double CardChip::widthOf(const Spec& spec)
{
    double w = spec.padding * 2 + CardKit::width(spec.title, spec.font);
    if (spec.icon)
        w += kIcon + 6;
    if (spec.key)
        w += 6 + CardKit::width(*spec.key, keyFont());
    return w;
}

void CardChip::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, r);
    painter->setPen(Qt::NoPen);
    painter->setBrush(CardKit::ink(m_spec.fill));
    painter->drawRoundedRect(r, r.height() / 2, r.height() / 2);
    double x = m_spec.padding;
    if (m_spec.icon) {
        Symbols::paint(painter, *m_spec.icon, QRectF(x, (r.height() - kIcon) / 2, kIcon, kIcon),
                       CardKit::ink());
        x += kIcon + 6;
    }
    const double tw = CardKit::width(m_spec.title, m_spec.font);
    CardKit::line(painter, QRectF(x, 0, tw + 1, r.height()), m_spec.title, m_spec.font,
                  CardKit::ink());
    if (m_spec.key)
        CardKit::line(painter, QRectF(x + tw + 6, 0, r.width() - x - tw - 6, r.height()),
                      *m_spec.key, keyFont(), CardKit::ink(0.45));
    painter->restore();
}

void CardChip::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void CardChip::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (boundingRect().contains(event->pos()) && m_tap)
        m_tap();
}

CardFace::CardFace(const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_size(size)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QPainterPath CardFace::shape() const
{
    return {};
}

void CardFace::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (draw)
        draw(painter);
}
