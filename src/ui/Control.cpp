#include "ui/Control.h"

#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

Control::Control(const QString& icon, double size, Wiggle wiggle, bool morph,
                 std::function<void()> action, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_icon(icon)
    , m_size(size)
    , m_kind(wiggle)
    , m_morph(morph)
    , m_action(std::move(action))
    , m_press(this)
    , m_ink(Color::onShell())
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void Control::setInk(const QColor& ink)
{
    if (m_ink == ink)
        return;
    m_ink = ink;
    update();
}

void Control::setIcon(const QString& icon)
{
    if (m_icon == icon)
        return;
    m_previous = m_icon;
    m_icon = icon;
    if (!m_morph || m_kind != Wiggle::none) {
        update();
        return;
    }
    m_morphIn = 0;
    const MT::Anim token = MT::anim(MT::cardIn);
    auto* anim = new TokenAnimation(MT::Anim{token.kind, token.response, token.damping, token.blend,
                                             token.duration, token.speed * 1.4},
                                    0, this);
    connect(anim, &TokenAnimation::valueChanged, this, [this](double v) {
        m_morphIn = std::clamp(v, 0.0, 1.0);
        update();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Control::setSize(double size)
{
    if (m_size == size)
        return;
    m_size = size;
    update();
}

void Control::setTaps(int taps)
{
    const int before = wiggleValue(m_taps, MT::reduceMotion());
    m_taps = taps;
    if (m_kind == Wiggle::none || wiggleValue(taps, MT::reduceMotion()) == before)
        return;
    const double sign = m_kind == Wiggle::forward ? 1 : -1;
    const MT::Anim token = MT::anim(MT::Anim::curve(MT::Anim::Kind::easeOut, 0.45 / 1.6));
    auto* anim = new TokenAnimation(token, 0, this);
    connect(anim, &TokenAnimation::valueChanged, this, [this, sign](double v) {
        // two decaying swings toward the skip's side
        m_wiggle = v >= 1 ? 0 : sign * 14 * std::sin(v * 2 * M_PI * 2) * (1 - v);
        update();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

PressStyle::PressStyle(QGraphicsObject* owner)
    : m_owner(owner)
{}

double PressStyle::target(bool pressed, bool reduceMotion)
{
    return reduceMotion || !pressed ? 1 : 0.84;
}

void PressStyle::press(bool down)
{
    m_pressed = down;
    const double from = m_scale;
    const double to = target(down, MT::reduceMotion());
    if (m_anim)
        m_anim->stop();
    if (from == to)
        return;
    auto* anim = new TokenAnimation(MT::anim(down ? MT::pressDown : MT::pressUp), 0, m_owner);
    QObject::connect(anim, &TokenAnimation::valueChanged, m_owner, [this, from, to](double v) {
        m_scale = from + (to - from) * v;
        m_owner->update();
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void PressStyle::apply(QPainter* painter, const QRectF& rect) const
{
    const QPointF c = rect.center();
    painter->translate(c);
    painter->scale(m_scale, m_scale);
    painter->translate(-c);
}

void Control::press(bool down)
{
    m_press.press(down);
}

void Control::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    press(true);
    event->accept();
}

void Control::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    press(false);
    if (boundingRect().contains(event->pos()) && m_action)
        m_action();
}

void Control::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPointF c(15, 15);
    painter->save();
    m_press.apply(painter, boundingRect());
    painter->translate(c);
    painter->rotate(m_wiggle);
    painter->translate(-c);
    // the opacity the button is drawn at: its own, its layers' and its reveal's
    const double base = painter->opacity();
    const auto symbolAt = [&](const QString& icon, double scale, double opacity) {
        const double s = m_size * scale;
        painter->setOpacity(base * opacity);
        Symbols::paint(painter, icon, QRectF(c.x() - s / 2, c.y() - s / 2, s, s), m_ink);
    };
    if (m_morphIn < 1 && !m_previous.isEmpty()) {
        symbolAt(m_previous, 1 - 0.4 * m_morphIn, 1 - m_morphIn);
        symbolAt(m_icon, 0.6 + 0.4 * m_morphIn, m_morphIn);
    } else {
        symbolAt(m_icon, 1, 1);
    }
    painter->restore();
}
