#include "light/CollapsedRim.h"

#include "base/Clock.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/PacedTimeline.h"
#include "light/RimPaths.h"
#include "light/RimShapes.h"
#include "ui/MT.h"

CollapsedRim::CollapsedRim(Ambience* ambience, AmbientConductor* conductor, QGraphicsItem* parent,
                           std::function<double()> clock)
    : QGraphicsObject(parent)
    , m_ambience(ambience)
    , m_conductor(conductor)
    , m_clock(std::move(clock))
    , m_trim(new RingTrim(this))
    , m_timeline(new PacedTimeline(this, m_clock))
{
    m_epoch = now();
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_p = std::make_unique<RimTween>(this, 0, [this](double p) { m_trim->setP(p); });
    m_dim = std::make_unique<RimTween>(this, 1, [this](double o) { m_trim->setOpacity(o); });
    connect(m_timeline, &PacedTimeline::ticked, this, &CollapsedRim::tick);
    if (ambience) {
        m_trim->setAccent(ambience->palette().accent);
        connect(ambience, &Ambience::paletteChanged, this,
                [this] { m_trim->setAccent(m_ambience->palette().accent); });
    }
    if (conductor)
        connect(conductor, &AmbientConductor::rimLiveChanged, this, &CollapsedRim::pace);
}

CollapsedRim::~CollapsedRim() = default;

double CollapsedRim::now() const
{
    return m_clock ? m_clock() : Clock::now();
}

void CollapsedRim::setRect(const QRectF& rect)
{
    const QRectF ring = rect.adjusted(-1.5, -1.5, 1.5, 1.5);
    if (ring == m_ring)
        return;
    const bool resized = ring.size() != m_ring.size();
    m_ring = ring;
    m_trim->setPath(RimPaths::ring(ring, MT::Hero::wingRadius() + 1.5));
    if (resized)
        pace();
}

void CollapsedRim::setSource(const RimSource& src)
{
    if (src == m_src)
        return;
    const bool dimmed = src.playing != m_src.playing;
    m_src = src;
    if (dimmed)
        m_dim->set(src.playing ? 1 : 0.45, MT::rimDim);
    pace();
    tick();
}

void CollapsedRim::pace()
{
    const bool rimLive = m_conductor && m_conductor->rimLive();
    m_timeline->setSchedule({.start = m_epoch,
                             .interval = RimRules::collapsedInterval(m_ring.size(), m_src.duration),
                             .paused = !m_src.playing || !rimLive});
}

void CollapsedRim::tick()
{
    const bool paused = m_timeline->schedule().paused;
    const RimRules::Tick t = RimRules::tick(m_src, m_rimClock, paused ? now() : m_timeline->date());
    m_p->set(t.fraction, t.jump ? std::optional(MT::rimJump) : std::nullopt);
}

QVariant CollapsedRim::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneHasChanged)
        m_timeline->sync();
    return QGraphicsObject::itemChange(change, value);
}
