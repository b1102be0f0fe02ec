#include "Tovo/talk/views/TalkCircle.h"

#include "ui/MT.h"
#include "ui/NoirKit.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QVariantAnimation>

TalkCircle::TalkCircle(QWidget* parent)
    : QAbstractButton(parent)
    , m_pulse(new QVariantAnimation(this))
{
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Tap: talk, send, or stop the voice"));
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(1200);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

TalkCircle::~TalkCircle() = default;

void TalkCircle::setPhase(const Talk::Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    using Kind = Talk::Phase::Kind;
    const bool moving = m_phase.kind == Kind::listening || m_phase.kind == Kind::speaking ||
                        m_phase.kind == Kind::thinking;
    if (moving && !MT::reduceMotion())
        m_pulse->start();
    else
        m_pulse->stop();
    update();
}

bool TalkCircle::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= 20.0 * 20.0;
}

void TalkCircle::paintEvent(QPaintEvent*)
{
    using Kind = Talk::Phase::Kind;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(2, 2, 40, 40);
    QColor fill = m_phase.kind == Kind::listening  ? Noir::coral()
                  : m_phase.kind == Kind::speaking ? QColor(255, 255, 255, 56)
                                                   : QColor(255, 255, 255, 31);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);

    const double t =
        m_pulse->state() == QAbstractAnimation::Running ? m_pulse->currentValue().toDouble() : 0.0;
    if (m_phase.kind == Kind::thinking) {
        QPen pen(QColor(255, 255, 255, 220), 2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(14, 14, 16, 16), int(-t * 360 * 16), 270 * 16);
        return;
    }
    const QString symbol = m_phase.kind == Kind::listening  ? QStringLiteral("waveform")
                           : m_phase.kind == Kind::speaking ? QStringLiteral("speaker.wave.2.fill")
                                                            : QStringLiteral("mic.fill");
    const QColor ink = m_phase.kind == Kind::listening ? Noir::onCoral() : QColor(Qt::white);
    // a triangle wave: full, dimmed, full
    p.setOpacity(1.0 - 0.55 * (1.0 - std::abs(2.0 * t - 1.0)));
    Symbols::paint(&p, symbol, QRectF(14, 14, 16, 16), ink);
}
