#include "light/InteriorBloom.h"

#include "base/Clock.h"
#include "light/Ambience.h"
#include "light/InkMask.h"
#include "light/InteriorArt.h"
#include "light/Shaders.h"
#include "ui/MT.h"

#include <QPainter>

#include <cmath>

InteriorBloom::InteriorBloom(Ambience* ambience, InteriorArt::Store* store, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_ambience(ambience)
    , m_store(store ? store : &InteriorArt::Store::shared())
    , m_mask(new InkMask(this))
{
    setAcceptedMouseButtons(Qt::NoButton);
    setGraphicsEffect(m_mask);
    m_frame.setTimerType(Qt::PreciseTimer);
    m_frame.setInterval(int(std::lround(1000 / MT::Interior::frameRate.preferred)));
    connect(&m_frame, &QTimer::timeout, this, &InteriorBloom::tick);
    // the mask follows the bloom on the time line's ticks, never faster
    if (ambience)
        connect(ambience, &Ambience::bloomChanged, this, &InteriorBloom::repaintSoon);
    connect(m_store, &InteriorArt::Store::versionChanged, this, &InteriorBloom::repaintSoon);
    connect(&MT::Notifier::shared(), &MT::Notifier::envChanged, this, &InteriorBloom::repaintSoon);
    syncMask();
}

void InteriorBloom::setTo(const Palette& to)
{
    if (m_to == to)
        return;
    m_to = to;
    m_store->request(to);
    update();
}

void InteriorBloom::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
    syncMask();
}

void InteriorBloom::setAnchor(const QPointF& anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    syncMask();
}

void InteriorBloom::setBreathing(bool breathing)
{
    if (breathing == m_breathing)
        return;
    m_breathing = breathing;
    repaintSoon();
}

bool InteriorBloom::shaders() const
{
    return Shaders::available() && !MT::reduceMotion() && !MT::lowPower();
}

bool InteriorBloom::timed() const
{
    return shaders() || m_breathing;
}

void InteriorBloom::repaintSoon()
{
    // a paused time line still shows the next change, at the next tick
    if (!m_frame.isActive())
        m_frame.start();
}

void InteriorBloom::tick()
{
    syncMask();
    update();
    if (!timed())
        m_frame.stop();
}

void InteriorBloom::syncMask()
{
    m_mask->setSize(m_size);
    m_mask->setAnchor(m_anchor);
    m_mask->setProgress(m_ambience ? m_ambience->bloom() : 0);
    const double elapsed =
        shaders() && m_ambience
            ? (Clock::sinceReferenceDate() - m_ambience->bloomAt()) / MT::slowmo()
            : 0;
    m_mask->setTime(elapsed);
}

void InteriorBloom::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_to || m_size.isEmpty())
        return;
    const std::optional<QImage> image = m_store->image(m_to->spec);
    if (!image)
        return;
    const double t = (clock ? clock() : Clock::now()) / MT::slowmo();
    const InteriorArt::Breath b = m_breathing ? InteriorArt::breath(t) : InteriorArt::Breath{};
    painter->save();
    painter->setClipRect(boundingRect(), Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(InteriorArt::placed(m_size, b), *image);
    painter->restore();
}
