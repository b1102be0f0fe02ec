#include "light/PorcelainDrop.h"

#include "base/Math.h"
#include "light/Ambience.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"
#include "ui/MT.h"

#include <QDateTime>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace {

// The deck's cobalt accent, the meeting tone.
QColor cobalt()
{
    return QColor::fromRgbF(0.184f, 0.357f, 1.0f, 1.0f);
}

constexpr double kSize = 9;

} // namespace

PorcelainDrop::PorcelainDrop(NotchMotion* motion, NotchState* state, Ambience* ambience,
                             QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
    , m_ambience(ambience)
{
    setAcceptedMouseButtons(Qt::NoButton);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    setGraphicsEffect(shadow);
    m_fade = new QVariantAnimation(this);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this, shadow](const QVariant& v) {
        m_shown = v.value<QColor>();
        QColor s = m_shown;
        s.setAlphaF(0.45f);
        shadow->setColor(s);
        update();
    });
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &PorcelainDrop::evaluate);
    m_minute.start();
    connect(motion, &NotchMotion::changed, this, &PorcelainDrop::evaluate);
    connect(state, &NotchState::changed, this, &PorcelainDrop::evaluate);
    connect(ambience, &Ambience::paletteChanged, this, &PorcelainDrop::evaluate);
    evaluate();
}

QRectF PorcelainDrop::boundingRect() const
{
    const double h = m_state ? m_state->notchSize().height() : 32;
    return QRectF(315.5 - 2, h + 5 - 2, kSize + 4, kSize + 6);
}

double PorcelainDrop::presence(double shellHeight, double notchHeight)
{
    return 1 - Math::smoothstep((shellHeight - notchHeight) / 14);
}

QColor PorcelainDrop::colour(Porcelain::Tone tone, const QColor& accent)
{
    switch (tone) {
    case Porcelain::Tone::call:
        return Porcelain::green();
    case Porcelain::Tone::timer:
        return Porcelain::coral();
    case Porcelain::Tone::meeting:
        return cobalt();
    case Porcelain::Tone::playing:
        return accent;
    }
    return accent;
}

void PorcelainDrop::evaluate()
{
    if (!m_motion || !m_state)
        return;
    const QSizeF notch = m_state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, notch, m_state->hasPhysicalNotch(), false);
    const double k = presence(g.height, notch.height());
    Porcelain::ToneInputs in;
    in.call = sources.call && sources.call();
    in.timer = sources.timerRunning && sources.timerRunning();
    in.meeting = sources.meetingNear && sources.meetingNear(QDateTime::currentDateTimeUtc());
    in.playing = sources.playing && sources.playing();
    const std::optional<Porcelain::Tone> t = Porcelain::tone(in);
    const bool shows = t && k > 0.01 && !m_state->quiet();
    setVisible(shows);
    if (!qFuzzyCompare(1 + k, 1 + m_k)) {
        m_k = k;
        setOpacity(k);
    }
    if (t == m_tone)
        return;
    m_tone = t;
    if (!t)
        return;
    const QColor target = colour(*t, m_ambience ? m_ambience->palette().accent : QColor(Qt::white));
    const MT::Anim a = MT::anim(MT::cardIn);
    const double seconds = (a.isSpring() ? a.response : a.duration) / a.speed;
    m_fade->stop();
    m_fade->setStartValue(m_shown.isValid() ? m_shown : target);
    m_fade->setEndValue(target);
    m_fade->setDuration(int(seconds * 1000));
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->start();
}

void PorcelainDrop::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_shown.isValid() || !m_state)
        return;
    const QRectF dot(315.5, m_state->notchSize().height() + 5, kSize, kSize);
    QColor inner = m_shown;
    inner.setAlphaF(0.85f);
    QRadialGradient fill(dot.left() + 0.35 * kSize, dot.top() + 0.3 * kSize, kSize);
    fill.setColorAt(0, inner);
    fill.setColorAt(1, m_shown);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(dot);
}
