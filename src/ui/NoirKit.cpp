#include "ui/NoirKit.h"

#include "ui/Bands.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/TextLines.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace IOS {
// clang-format off
QColor red() { return QColor::fromRgbF(1, 0.231f, 0.188f); }
QColor orange() { return QColor::fromRgbF(1, 0.584f, 0); }
QColor amber() { return QColor::fromRgbF(1, 0.624f, 0.039f); }
QColor green() { return QColor::fromRgbF(0.204f, 0.78f, 0.349f); }
QColor teal() { return QColor::fromRgbF(0.188f, 0.69f, 0.78f); }
QColor cyan() { return QColor::fromRgbF(0.353f, 0.784f, 0.98f); }
QColor blue() { return QColor::fromRgbF(0, 0.478f, 1); }
QColor indigo() { return QColor::fromRgbF(0.345f, 0.337f, 0.839f); }
QColor purple() { return QColor::fromRgbF(0.686f, 0.322f, 0.871f); }
QColor pink() { return QColor::fromRgbF(1, 0.176f, 0.333f); }
QColor gray() { return QColor::fromRgbF(0.557f, 0.557f, 0.576f); }
QColor graphite() { return QColor::fromRgbF(0.388f, 0.388f, 0.4f); }
// clang-format on
} // namespace IOS

namespace Noir {
QColor coral()
{
    return QColor(242, 144, 107);
}
QColor ring()
{
    return coral();
}
QColor onCoral()
{
    return Qt::black;
}
} // namespace Noir

namespace NoirActions {
bool coral(NoirAction action)
{
    return action == NoirAction::join || action == NoirAction::end;
}
} // namespace NoirActions

namespace {

QFont buttonFont()
{
    return Font::ui(13, Font::Weight::medium);
}

constexpr double kSymbol = 13;
constexpr double kSymbolGap = 6;

} // namespace

NoirButton::NoirButton(const Spec& spec, std::function<void()> tap, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_spec(spec)
    , m_tap(std::move(tap))
    , m_press(this)
    , m_width(widthOf(spec))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(spec.help.value_or(spec.title));
}

double NoirButton::widthOf(const Spec& spec)
{
    const double text = std::ceil(QFontMetricsF(buttonFont()).horizontalAdvance(spec.title));
    return 12 + (spec.symbol ? kSymbol + kSymbolGap : 0) + text + 12;
}

QRectF NoirButton::boundingRect() const
{
    return {0, 0, m_width, 32};
}

void NoirButton::setSpec(const Spec& spec)
{
    if (m_spec.title == spec.title && m_spec.symbol == spec.symbol &&
        m_spec.action == spec.action && m_spec.help == spec.help)
        return;
    prepareGeometryChange();
    m_spec = spec;
    m_width = widthOf(spec);
    setToolTip(spec.help.value_or(spec.title));
    update();
}

void NoirButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, r);
    const bool coral = m_spec.action && NoirActions::coral(*m_spec.action);
    QColor fill = coral ? Noir::coral() : Color::onShell();
    if (!coral)
        fill.setAlphaF(0.12f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    Bands::roundedRect(painter, r, r.height() / 2, r.height() / 2);
    const QColor ink = coral ? Noir::onCoral() : Color::onShell();
    double x = 12;
    if (m_spec.symbol) {
        Symbols::paint(painter, *m_spec.symbol, QRectF(x, (32 - kSymbol) / 2, kSymbol, kSymbol),
                       ink);
        x += kSymbol + kSymbolGap;
    }
    painter->setFont(buttonFont());
    painter->setPen(ink);
    TextLines::draw(painter, QRectF(x, 0, r.width() - x, 32), Qt::AlignVCenter | Qt::AlignLeft,
                    m_spec.title);
    painter->restore();
}

void NoirButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void NoirButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (boundingRect().contains(event->pos()) && m_tap)
        m_tap();
}

TimerRing::TimerRing(double size, double line, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_size(size)
    , m_line(line)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void TimerRing::set(double fill, bool running)
{
    const double f = std::clamp(fill, 0.0, 1.0);
    if (f == m_fill && running == m_running)
        return;
    m_fill = f;
    m_running = running;
    update();
}

void TimerRing::setSize(double size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
}

void TimerRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r(m_line / 2, m_line / 2, m_size - m_line, m_size - m_line);
    QColor track = Color::onShell();
    track.setAlphaF(0.15f);
    painter->setPen(QPen(track, m_line, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(r);
    QColor arc = Noir::ring();
    if (!m_running)
        arc.setAlphaF(0.5f);
    painter->setPen(QPen(arc, m_line, Qt::SolidLine, Qt::RoundCap));
    // from the top, clockwise: Qt's angles run anticlockwise from 3 o'clock
    painter->drawArc(r, 90 * 16, -int(std::lround(m_fill * 360 * 16)));
    painter->restore();
}

IconTile::IconTile(const QString& symbol, const QColor& color, double size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_size(size)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void IconTile::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    draw(painter, {0, 0}, m_symbol, m_color, m_size);
}

void IconTile::draw(QPainter* painter, const QPointF& at, const QString& symbol,
                    const QColor& color, double size)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r(at, QSizeF(size, size));
    const double radius = 0.27 * size;
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(r, radius, radius);
    // the symbol stands in for a glyph of the interface font at 0.46 × size
    const double glyph = 0.46 * size;
    const QRectF box(r.center().x() - glyph / 2, r.center().y() - glyph / 2, glyph, glyph);
    Symbols::paint(painter, symbol, box, Qt::white);
    painter->restore();
}
