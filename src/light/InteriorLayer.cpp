#include "light/InteriorLayer.h"

#include "base/Clock.h"
#include "light/InteriorArt.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

const MT::Anim kSwap = MT::Anim::curve(MT::Anim::Kind::easeInOut, 0.3);

int frameMs(double fps)
{
    return int(std::lround(1000 / fps));
}

} // namespace

InteriorLayer::InteriorLayer(InteriorArt::Store* store, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_store(store ? store : &InteriorArt::Store::shared())
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, [this] {
        if (m_swapStarted && !swapping()) {
            m_swapStarted.reset();
            m_from = {};
        }
        update();
        schedule();
    });
    connect(&MT::Notifier::shared(), &MT::Notifier::envChanged, this, &InteriorLayer::applyBreath);
}

double InteriorLayer::layerNow() const
{
    return (clock ? clock() : Clock::now()) / MT::slowmo();
}

void InteriorLayer::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
}

void InteriorLayer::apply(const Fields& fields)
{
    // an absent target keeps the last one: the bloom's end swaps in at once
    if (fields.bloomTarget)
        m_lastBloomTarget = fields.bloomTarget;
    setPalette(fields.palette);
    if (fields.breathing != m_breathing) {
        m_breathing = fields.breathing;
        applyBreath();
    }
}

void InteriorLayer::setPalette(const Palette& palette)
{
    if (m_spec == palette.spec)
        return;
    const bool instant = !m_spec || m_lastBloomTarget == palette.spec;
    m_spec = palette.spec;
    const PaletteSpec wanted = palette.spec;
    m_store->request(palette,
                     [self = QPointer<InteriorLayer>(this), wanted, instant](const QImage& image) {
                         // a newer palette cancels an older arrival
                         if (self && self->m_spec == wanted)
                             self->show(image, instant);
                     });
}

void InteriorLayer::show(const QImage& image, bool instant)
{
    if (!instant && !m_image.isNull()) {
        m_from = m_image;
        m_swapStarted = layerNow();
    } else {
        m_from = {};
        m_swapStarted.reset();
    }
    m_image = image;
    schedule();
    update();
}

bool InteriorLayer::swapping() const
{
    return m_swapStarted && layerNow() - *m_swapStarted < kSwap.duration;
}

void InteriorLayer::applyBreath()
{
    m_waves = m_breathing && !MT::reduceMotion() && !MT::lowPower();
    schedule();
    update();
}

void InteriorLayer::schedule()
{
    // the breath at the interior's rate; the swap at the screen's, except in low power
    const bool fade = swapping();
    if (!fade && !m_waves) {
        m_frame.stop();
        return;
    }
    const int ms = fade && !MT::lowPower() ? 16 : frameMs(MT::Interior::frameRate.preferred);
    if (!m_frame.isActive() || m_frame.interval() != ms)
        m_frame.start(ms);
}

void InteriorLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_image.isNull() || m_size.isEmpty())
        return;
    const double t = layerNow();
    const QRectF frame =
        InteriorArt::placed(m_size, m_waves ? InteriorArt::keyedBreath(t) : InteriorArt::Breath{});
    painter->save();
    painter->setClipRect(boundingRect(), Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (swapping() && !m_from.isNull()) {
        painter->drawImage(frame, m_from);
        painter->setOpacity(TokenAnimation::valueAt(kSwap, t - *m_swapStarted));
    }
    painter->drawImage(frame, m_image);
    painter->restore();
}
