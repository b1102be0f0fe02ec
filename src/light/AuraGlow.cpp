#include "light/AuraGlow.h"

#include "base/Clock.h"
#include "light/Appearance.h"
#include "light/AuraArt.h"
#include "light/AuraGeometry.h"
#include "ui/TokenAnimation.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

using Kind = MT::Anim::Kind;

// The spark's spring: stiffness (2π/0.6)², damping 4π, unit mass.
const MT::Anim& sparkSpring()
{
    static const MT::Anim a = [] {
        const MT::Spring s = MT::Spring::fromPhysics(1, std::pow(2 * M_PI / 0.6, 2), 4 * M_PI);
        return MT::Anim::spring(s.response, s.dampingRatio);
    }();
    return a;
}

// An endless loop that runs from `from` to `to` and back, eased both ways.
double loop(double t, double begin, double duration, double from, double to)
{
    const double local = std::fmod(std::max(t - begin, 0.0), 2 * duration);
    const double u = local < duration ? local : 2 * duration - local;
    const double eased = TokenAnimation::valueAt(MT::Anim::curve(Kind::easeInOut, duration), u);
    return from + (to - from) * eased;
}

bool reduce()
{
    return MT::reduceMotion();
}

} // namespace

AuraGlow::Shot AuraGlow::Shot::make(const MT::Anim& token, double start, double from, double to)
{
    return {.token = token,
            .start = start,
            .from = from,
            .to = to,
            .length = TokenAnimation::settleTime(token)};
}

double AuraGlow::Shot::value(double t) const
{
    if (done(t))
        return to;
    return from + (to - from) * TokenAnimation::valueAt(token, t - start);
}

AuraGlow::AuraGlow(Appearance* appearance, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , baker(&AuraArt::bake)
    , m_appearance(appearance)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &AuraGlow::tick);
    if (appearance)
        connect(appearance, &Appearance::isLightChanged, this, [this] { applyOpacity(false); });
    connect(&MT::Notifier::shared(), &MT::Notifier::envChanged, this, [this] {
        applyDrift();
        applyKick();
    });
}

double AuraGlow::layerNow() const
{
    // the root layer's speed is 1 / slow motion
    return (clock ? clock() : Clock::now()) / MT::slowmo();
}

void AuraGlow::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
}

void AuraGlow::apply(const Inputs& in)
{
    m_anchor = in.anchor;
    setPalette(in.palette);
    setState(in.key, in.playing, in.live, in.bpm, in.energy);
    setEmber(in.ember);
    // the first inputs set the opacity too, so a glow born in the light
    // appearance is dimmed from its first frame
    if (!m_applied || std::abs(in.fade - m_fade) > 0.0005 || (in.fade == 1 && m_fade != 1)) {
        m_applied = true;
        m_fade = in.fade;
        applyOpacity(false);
    }
    setSpark(in.spark);
    update();
}

void AuraGlow::setPalette(const Palette& palette)
{
    if (m_spec && *m_spec == palette.spec)
        return;
    m_spec = palette.spec;
    m_palette = palette;
    m_lit = {};
    m_emberArt = {};
    const PaletteSpec wanted = palette.spec;
    image(m_ember, [this, wanted](const QImage& img) {
        if (!m_spec || !(*m_spec == wanted))
            return;
        if (m_base.isNull()) {
            m_base = img; // the first glow never blooms from nothing
            update();
        } else if (reduce()) {
            swapBase(img, 0.3, 1);
        } else {
            bloomTo(img);
        }
    });
}

void AuraGlow::setState(const QString& key, bool playing, bool live, double bpm, double energy)
{
    if (key == m_key && playing == m_playing && live == m_live && bpm == m_bpm &&
        energy == m_energy)
        return;
    const bool liveChanged = live != m_live;
    m_key = key;
    m_playing = playing;
    m_live = live;
    m_bpm = bpm;
    m_energy = energy;
    if (liveChanged)
        applyDrift();
    applyKick();
}

void AuraGlow::setEmber(bool on)
{
    if (on == m_ember)
        return;
    m_ember = on;
    if (m_palette) {
        image(on, [this, on](const QImage& img) {
            if (m_ember == on)
                swapBase(img, 0.9, 0);
        });
    }
    applyOpacity(true);
}

void AuraGlow::setSpark(const QUuid& id)
{
    if (!m_sparkId) {
        m_sparkId = id;
        return;
    }
    if (id != *m_sparkId && m_live && !reduce()) {
        m_spark = Shot::make(sparkSpring(), layerNow(), AuraGeometry::kInnerPeak,
                             AuraGeometry::kInnerRest);
        schedule();
    }
    m_sparkId = id;
}

double AuraGlow::outerTarget() const
{
    const bool light = m_appearance && m_appearance->isLight();
    return AuraGeometry::outerOpacity(m_fade, light, m_ember);
}

void AuraGlow::applyOpacity(bool animated)
{
    const double value = outerTarget();
    if (animated && !reduce()) {
        const double t = layerNow();
        const double shown = m_outerShot ? m_outerShot->value(t) : m_outer;
        m_outerShot = Shot::make(MT::Anim::curve(Kind::easeOut, 0.9), t, shown, value);
    } else {
        m_outerShot.reset();
    }
    m_outer = value;
    schedule();
    update();
}

void AuraGlow::applyDrift()
{
    m_drift = m_live && !reduce();
    schedule();
    update();
}

void AuraGlow::applyKick()
{
    m_kickBegin.reset();
    m_kickValues.clear();
    if (m_playing && m_live && !reduce() && m_bpm > 0) {
        m_kickValues = AuraGeometry::kickKeyframes(m_bpm, m_energy);
        m_kickBegin = AuraGeometry::kickBegin(layerNow(), m_bpm);
    }
    schedule();
    update();
}

void AuraGlow::image(bool ember, std::function<void(const QImage&)> done)
{
    QImage& cached = ember ? m_emberArt : m_lit;
    if (!cached.isNull()) {
        done(cached);
        return;
    }
    if (!m_palette || !baker)
        return;
    const PaletteSpec wanted = m_palette->spec;
    baker(*m_palette, ember, this, [this, ember, wanted, done = std::move(done)](const QImage& i) {
        if (!m_spec || !(*m_spec == wanted))
            return; // a palette no longer wanted
        (ember ? m_emberArt : m_lit) = i;
        done(i);
    });
}

void AuraGlow::swapBase(const QImage& image, double duration, int curve)
{
    const double t = layerNow();
    m_swap = Swap{.from = m_base,
                  .shot = Shot::make(
                      MT::Anim::curve(curve ? Kind::easeInOut : Kind::easeOut, duration), t, 0, 1)};
    m_base = image;
    schedule();
    update();
}

void AuraGlow::bloomTo(const QImage& image)
{
    const int run = ++m_bloomRun;
    const double t = layerNow();
    if (m_bloom) {
        // a newer bloom takes over: the mask keeps growing, the picture crossfades
        m_bloom->swap = Swap{.from = m_bloom->image,
                             .shot = Shot::make(MT::Anim::curve(Kind::easeInOut, 0.3), t, 0, 1)};
        m_bloom->image = image;
        const double from = std::max(m_bloom->scale.value(t), 0.0001);
        m_bloom->scale = Shot::make(MT::inkBloom, t, from, 1);
        m_bloom->run = run;
    } else {
        m_bloom =
            Bloom{.image = image, .scale = Shot::make(MT::inkBloom, t, 0.0001, 1), .run = run};
    }
    schedule();
    update();
}

bool AuraGlow::moving(double t) const
{
    const auto running = [t](const std::optional<Shot>& s) { return s && !s->done(t); };
    return m_drift || m_kickBegin || running(m_outerShot) || running(m_spark) ||
           (m_swap && !m_swap->shot.done(t)) || m_bloom;
}

void AuraGlow::schedule()
{
    const double t = layerNow();
    if (!moving(t)) {
        m_frame.stop();
        return;
    }
    // the loops at up to 30 frames a second, one-shots at the screen's rate; 15 in low power
    const bool oneShot = m_bloom || (m_swap && !m_swap->shot.done(t)) ||
                         (m_outerShot && !m_outerShot->done(t)) || (m_spark && !m_spark->done(t));
    const int ms = MT::lowPower() ? 66 : oneShot ? 16 : 33;
    if (!m_frame.isActive() || m_frame.interval() != ms)
        m_frame.start(ms);
}

void AuraGlow::tick()
{
    const double t = layerNow();
    if (m_bloom && m_bloom->scale.done(t) && (!m_bloom->swap || m_bloom->swap->shot.done(t)) &&
        m_bloom->run == m_bloomRun) {
        // the latest bloom leaves the base with the picture of the current state
        const QImage& current = m_ember && !m_emberArt.isNull() ? m_emberArt : m_lit;
        if (!current.isNull())
            m_base = current;
        m_swap.reset();
        m_bloom.reset();
    }
    if (m_swap && m_swap->shot.done(t))
        m_swap.reset();
    if (m_outerShot && m_outerShot->done(t))
        m_outerShot.reset();
    if (m_spark && m_spark->done(t))
        m_spark.reset();
    update();
    schedule();
}

AuraGlow::Frame AuraGlow::frame(double t) const
{
    Frame f;
    f.outer = m_outerShot ? m_outerShot->value(t) : m_outer;
    if (m_spark && !m_spark->done(t)) {
        f.inner = m_spark->value(t);
    } else if (m_kickBegin && m_kickValues.size() == 65) {
        const double bar = 240 / m_bpm;
        const double local = std::fmod(std::max(t - *m_kickBegin, 0.0), bar) / bar * 64;
        const int i = std::min(int(local), 63);
        const double k = local - i;
        f.inner = m_kickValues[std::size_t(i)] +
                  (m_kickValues[std::size_t(i + 1)] - m_kickValues[std::size_t(i)]) * k;
    } else {
        f.inner = AuraGeometry::kInnerRest;
    }
    if (m_drift) {
        const double w = m_size.width();
        const double h = m_size.height();
        f.drift = {loop(t, 0.001, 4.55, -0.08 * w, 0.08 * w),
                   loop(t, 1.001, 3.65, -0.06 * h, 0.06 * h)};
        f.driftScale = {1 + loop(t, 0.001, 5.85, -0.07, 0.07),
                        1 + loop(t, 0.001, 6.65, -0.07, 0.07)};
    }
    if (m_bloom) {
        f.blooming = true;
        f.bloomScale = m_bloom->scale.value(t);
    }
    return f;
}

namespace {

void drawCrossfade(QPainter& p, const QRectF& r, const QImage& from, const QImage& to, double f)
{
    if (!from.isNull() && f < 1) {
        p.setOpacity(1 - f);
        p.drawImage(r, from);
    }
    if (!to.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setOpacity(f);
        p.drawImage(r, to);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(1);
}

} // namespace

void AuraGlow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_size.isEmpty() || (m_base.isNull() && !m_bloom))
        return;
    const double t = layerNow();
    const Frame f = frame(t);
    const double alpha = std::clamp(f.outer * f.inner, 0.0, 1.0);
    if (alpha <= 0)
        return;
    constexpr double scale = 2;
    QImage buffer((m_size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull())
        return;
    buffer.fill(Qt::transparent);
    const double w = m_size.width();
    const double h = m_size.height();
    const QRectF baseRect(-0.08 * w, -0.06 * h, 1.16 * w, 1.12 * h);
    QTransform drift;
    drift.translate(w / 2 + f.drift.x(), h / 2 + f.drift.y());
    drift.scale(f.driftScale.width(), f.driftScale.height());
    drift.translate(-w / 2, -h / 2);
    {
        QPainter p(&buffer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setTransform(drift, true);
        if (m_swap && !m_swap->shot.done(t))
            drawCrossfade(p, baseRect, m_swap->from, m_base, m_swap->shot.value(t));
        else if (!m_base.isNull())
            p.drawImage(baseRect, m_base);
        if (m_bloom) {
            QImage layer(buffer.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            QPainter b(&layer);
            b.setRenderHint(QPainter::SmoothPixmapTransform);
            b.setRenderHint(QPainter::Antialiasing);
            b.scale(scale, scale);
            b.setTransform(drift, true);
            if (m_bloom->swap && !m_bloom->swap->shot.done(t))
                drawCrossfade(b, baseRect, m_bloom->swap->from, m_bloom->image,
                              m_bloom->swap->shot.value(t));
            else
                b.drawImage(baseRect, m_bloom->image);
            const double r = 1.15 * std::hypot(w, h) * std::max(f.bloomScale, 0.0001);
            QRadialGradient g(m_anchor, r);
            g.setColorAt(0, Qt::white);
            g.setColorAt(0.78, Qt::white);
            g.setColorAt(1, Qt::transparent);
            b.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            b.fillRect(baseRect.adjusted(-w, -h, w, h), g);
            b.end();
            p.resetTransform();
            p.drawImage(0, 0, layer);
        }
        // the radial mask, over the bounds inset by 5 pt at the sides
        p.resetTransform();
        p.scale(scale, scale);
        const QRectF m(5, 0, std::max(w - 10, 1.0), h);
        QRadialGradient g(QPointF(0, 0), 1);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.55, QColor(255, 255, 255, 115));
        g.setColorAt(1, Qt::transparent);
        p.translate(m.x() + m.width() / 2, 0.37 * h);
        p.scale(m.width() / 2, h / 2);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRectF(-3, -3, 6, 6), g);
    }
    painter->save();
    painter->setOpacity(painter->opacity() * alpha);
    painter->drawImage(QRectF(QPointF(0, 0), m_size), buffer);
    painter->restore();
}
