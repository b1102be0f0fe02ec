#include "media/SpectrumBars.h"

#include "base/Clock.h"
#include "ui/MT.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

SpectrumBars::SpectrumBars(int bars, const QSizeF& size, bool peakHold, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_bars(std::max(bars, 1))
    , m_size(size)
    , m_peakHold(peakHold)
    , m_sim(m_bars, QString(), peakHold)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_frame.setInterval(int(1000 / MT::Eq::fps.preferred));
    connect(&m_frame, &QTimer::timeout, this, [this] { update(); });
}

void SpectrumBars::follow()
{
    // paused bars tick on until they rest
    const bool run = (m_playing || !m_sim.settled) && !m_hidden && !MT::reduceMotion();
    if (run && !m_frame.isActive())
        m_frame.start();
    else if (!run)
        m_frame.stop();
    setVisible(!m_hidden);
    update();
}

void SpectrumBars::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    m_sim.setPlaying(playing, Clock::now());
    follow();
}

void SpectrumBars::setKey(const QString& key)
{
    if (m_key == key)
        return;
    m_key = key;
    const SpectrumSim was = m_sim;
    m_sim = SpectrumSim(m_bars, key, m_peakHold);
    m_sim.x = was.x; // the bars carry on from where they stand
    m_sim.caps = was.caps;
    m_sim.last = was.last;
    m_sim.settled = false;
    m_sim.setPlaying(m_playing, Clock::now());
    follow();
}

void SpectrumBars::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    follow();
}

void SpectrumBars::setTint(const QColor& tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void SpectrumBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_hidden || m_size.isEmpty())
        return;
    if (!MT::reduceMotion() && m_sim.step(Clock::now()) && !m_playing)
        m_frame.stop();
    const std::vector<double>& lv = m_sim.x;
    const double gap = m_bars > 8 ? 2 : 1;
    const double bar = (m_size.width() - gap * (m_bars - 1)) / m_bars;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor c = m_tint;
    c.setAlphaF(0.85f);
    painter->setBrush(c);
    for (int i = 0; i < m_bars; ++i) {
        const double h = std::max(1.5, m_size.height() * lv[size_t(i)]);
        const QRectF r(i * (bar + gap), m_size.height() - h, bar, h);
        painter->drawRoundedRect(r, std::min(bar / 2, 1.5), std::min(bar / 2, 1.5));
        if (m_peakHold) {
            const double peak = m_sim.caps[size_t(i)];
            painter->drawRect(QRectF(r.left(), m_size.height() * (1 - peak) - 2, bar, 1.5));
        }
    }
}
