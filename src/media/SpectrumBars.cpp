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
    , m_peaks(size_t(m_bars), 0.0)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_frame.setInterval(int(1000 / MT::Eq::fps.preferred));
    connect(&m_frame, &QTimer::timeout, this, [this] { update(); });
}

void SpectrumBars::follow()
{
    const bool run = m_playing && !m_hidden && !MT::reduceMotion();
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
    follow();
}

void SpectrumBars::setKey(const QString& key)
{
    if (m_key == key)
        return;
    m_key = key;
    update();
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

std::vector<double> SpectrumBars::levels(int bars, const QString& key, bool playing, double t)
{
    std::vector<double> out(size_t(std::max(bars, 1)));
    const size_t seed = qHash(key);
    for (size_t i = 0; i < out.size(); ++i) {
        // a gentle slope from the bass down, with a seeded wobble per bar
        const double shape = 0.85 - 0.45 * double(i) / double(out.size());
        if (!playing) {
            out[i] = 0.12;
            continue;
        }
        const double speed = 4 + double((seed >> (i % 13)) % 31) / 6;
        const double phase = double((seed >> (i % 11 + 3)) % 628) / 100;
        out[i] =
            std::clamp(shape * (0.35 + 0.65 * std::abs(std::sin(t * speed + phase))), 0.08, 1.0);
    }
    return out;
}

void SpectrumBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_hidden || m_size.isEmpty())
        return;
    const auto lv = levels(m_bars, m_key, m_playing && !MT::reduceMotion(), Clock::now());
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
            double& peak = m_peaks[size_t(i)];
            peak = std::max(lv[size_t(i)], peak - 0.02);
            painter->drawRect(QRectF(r.left(), m_size.height() * (1 - peak) - 2, bar, 1.5));
        }
    }
}
