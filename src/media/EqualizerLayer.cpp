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
    const SpectrumSim::Baked loop = bakeScales(key);
    const int last = int(SpectrumSim::samples) - 1;
    const double at = std::fmod(std::max(t, 0.0), loop.duration) / loop.duration * last;
    const int j = std::min(int(at), last - 1);
    const double f = at - j;
    for (int i = 0; i < barCount; ++i) {
        const std::vector<double>& row = loop.values[std::size_t(i)];
        out[i] = row[std::size_t(j)] + (row[std::size_t(j + 1)] - row[std::size_t(j)]) * f;
    }
    return out;
}

SpectrumSim::Baked EqualizerLayer::bakeScales(const QString& key)
{
    SpectrumSim::Baked b = SpectrumSim::bakeAll(key, barCount);
    for (std::vector<double>& row : b.values)
        for (double& v : row)
            v = 0.16 + 0.84 * std::clamp(v, 0.0, 1.0);
    return b;
}

std::vector<double> EqualizerLayer::stillHeights(const std::vector<std::vector<double>>& values)
{
    const std::vector<double> fallback(MT::Eq::stillFallback.begin(), MT::Eq::stillFallback.end());
    if (values.empty())
        return fallback;
    std::size_t frames = values.front().size();
    for (const std::vector<double>& row : values)
        frames = std::min(frames, row.size());
    double best = -1;
    std::vector<double> frame;
    for (std::size_t j = 0; j < frames; ++j) {
        double lo = 1e9, hi = -1e9;
        for (const std::vector<double>& row : values) {
            lo = std::min(lo, row[j]);
            hi = std::max(hi, row[j]);
        }
        if (hi - lo <= best)
            continue;
        best = hi - lo;
        frame.clear();
        for (const std::vector<double>& row : values)
            frame.push_back(row[j]);
    }
    return best < 0.15 ? fallback : frame;
}

void EqualizerLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double grow = std::clamp(m_entrance, 0.0, 1.0);
    if (grow <= 0 || m_size.isEmpty())
        return;
    std::array<double, barCount> lv = levels(m_key, m_playing && !MT::reduceMotion(), Clock::now());
    if (m_playing && MT::reduceMotion()) {
        const std::vector<double> still = stillHeights(bakeScales(m_key).values);
        std::copy_n(still.begin(), std::min<std::size_t>(still.size(), barCount), lv.begin());
    }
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
