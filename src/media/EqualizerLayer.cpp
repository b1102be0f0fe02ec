#include "media/EqualizerLayer.h"

#include "base/Clock.h"
#include "ui/MT.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

EqualizerLayer::EqualizerLayer(const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_size(size)
{
    setAcceptedMouseButtons(Qt::NoButton);
    const MT::FrameRate rate = MT::lowPower() ? MT::Eq::fpsLowPower : MT::Eq::fps;
    m_frame.setInterval(int(1000 / rate.preferred));
    connect(&m_frame, &QTimer::timeout, this, [this] { update(); });
}

void EqualizerLayer::follow()
{
    const bool run = m_playing && !MT::reduceMotion();
    if (run && !m_frame.isActive())
        m_frame.start();
    else if (!run)
        m_frame.stop();
    update();
}

void EqualizerLayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    follow();
}

void EqualizerLayer::setTint(const QColor& tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void EqualizerLayer::setEntrance(double entrance)
{
    if (m_entrance == entrance)
        return;
    m_entrance = entrance;
    update();
}

void EqualizerLayer::setKey(const QString& key)
{
    if (m_key == key)
        return;
    m_key = key;
    update();
}

void EqualizerLayer::setSize(const QSizeF& size)
{
    if (m_size == size)
        return;
    prepareGeometryChange();
    m_size = size;
}

std::array<double, EqualizerLayer::barCount> EqualizerLayer::levels(const QString& key,
                                                                    bool playing, double t)
{
    std::array<double, barCount> out{};
    if (!playing) {
        for (int i = 0; i < barCount; ++i)
            out[i] = MT::Eq::stillFallback[i] * 0.35;
        return out;
    }
    const size_t seed = qHash(key);
    for (int i = 0; i < barCount; ++i) {
        const double speed = 5.5 + double((seed >> (i * 5)) % 23) / 5; // radians a second
        const double phase = double((seed >> (i * 3 + 7)) % 628) / 100;
        out[i] =
            0.3 + 0.7 * std::abs(std::sin(t * speed + phase)) * MT::Eq::stillFallback[i] / 0.92;
    }
    return out;
}

void EqualizerLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double grow = std::clamp(m_entrance, 0.0, 1.0);
    if (grow <= 0 || m_size.isEmpty())
        return;
    const auto lv = levels(m_key, m_playing && !MT::reduceMotion(), Clock::now());
    const double gap = 2;
    const double bar = (m_size.width() - gap * (barCount - 1)) / barCount;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_tint);
    for (int i = 0; i < barCount; ++i) {
        const double h = std::max(bar, m_size.height() * lv[i] * grow);
        const QRectF r(i * (bar + gap), (m_size.height() - h) / 2, bar, h);
        painter->drawRoundedRect(r, bar / 2, bar / 2);
    }
}
