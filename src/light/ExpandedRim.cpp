#include "light/ExpandedRim.h"

#include "base/Clock.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/PacedTimeline.h"
#include "light/RimPaths.h"
#include "light/RimShapes.h"
#include "notch/LiquidNotch.h"
#include "ui/MT.h"

#include <QGraphicsSceneMouseEvent>

ExpandedRim::ExpandedRim(Ambience* ambience, AmbientConductor* conductor, QGraphicsItem* parent,
                         std::function<double()> clock)
    : QGraphicsObject(parent)
    , m_ambience(ambience)
    , m_conductor(conductor)
    , m_clock(std::move(clock))
    , m_comet(new Comet(this))
    , m_timeline(new PacedTimeline(this, m_clock))
{
    m_epoch = now();
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_comet->setVisible(!MT::hidden(QStringLiteral("comet")));
    m_p = std::make_unique<RimTween>(this, 0, [this](double p) { m_comet->setP(p); });
    m_opacity = std::make_unique<RimTween>(this, 1, [this](double o) { m_comet->setOpacity(o); });
    connect(m_timeline, &PacedTimeline::ticked, this, &ExpandedRim::tick);
    if (ambience) {
        m_comet->setAccent(ambience->palette().accent);
        connect(ambience, &Ambience::paletteChanged, this,
                [this] { m_comet->setAccent(m_ambience->palette().accent); });
    }
    if (conductor)
        connect(conductor, &AmbientConductor::rimLiveChanged, this, &ExpandedRim::pace);
}

ExpandedRim::~ExpandedRim() = default;

double ExpandedRim::now() const
{
    return m_clock ? m_clock() : Clock::now();
}

void ExpandedRim::setGeometry(const ShellGeometry& g)
{
    if (g == m_g && !m_edge.isEmpty())
        return;
    const bool paced = g.width != m_g.width || g.topRadius != m_g.topRadius;
    prepareGeometryChange();
    m_g = g;
    m_edge = LiquidNotch::bottomContour(g, kNotchFrame);
    m_hit = RimPaths::hitShape(m_edge);
    m_comet->setPath(m_edge);
    if (paced)
        pace();
}

void ExpandedRim::setSource(const RimSource& src)
{
    if (src == m_src)
        return;
    const bool dimmed = src.playing != m_src.playing;
    m_src = src;
    if (dimmed)
        rest();
    pace();
    tick();
}

void ExpandedRim::setInteractive(bool interactive)
{
    if (interactive == m_interactive)
        return;
    prepareGeometryChange();
    m_interactive = interactive;
    setAcceptedMouseButtons(interactive ? Qt::LeftButton : Qt::NoButton);
}

void ExpandedRim::setAsleep(bool asleep)
{
    if (asleep == m_asleep)
        return;
    m_asleep = asleep;
    pace();
}

QPainterPath ExpandedRim::shape() const
{
    return m_interactive ? m_hit : QPainterPath();
}

void ExpandedRim::pace()
{
    const bool rimLive = m_conductor && m_conductor->rimLive();
    const bool paused = !m_src.playing || !rimLive || m_asleep;
    m_timeline->setSchedule(
        {.start = m_epoch,
         .interval = RimRules::expandedInterval(m_g.width, m_g.topRadius, m_src.duration),
         .paused = paused});
}

void ExpandedRim::tick()
{
    if (m_scrub)
        return;
    const bool paused = m_timeline->schedule().paused;
    const RimRules::Tick t = RimRules::tick(m_src, m_rimClock, paused ? now() : m_timeline->date());
    show(t.fraction, t.jump ? std::optional(MT::rimJump) : std::nullopt);
}

void ExpandedRim::show(double p, const std::optional<MT::Anim>& token)
{
    m_p->set(p, MT::hidden(QStringLiteral("rimanim")) ? std::nullopt : token);
}

void ExpandedRim::rest()
{
    const double resting = m_src.playing ? 1 : 0.45;
    m_opacity->set(m_scrub ? 1 : resting, MT::rimDim);
}

void ExpandedRim::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // outside the stroke the event goes on to the gestures beneath
    if (!m_interactive || !m_hit.contains(event->pos())) {
        event->ignore();
        return;
    }
    event->accept();
}

void ExpandedRim::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_samples.empty())
        m_samples = RimPaths::sample(m_edge);
    m_scrub = RimPaths::nearest(event->pos(), m_samples);
    m_opacity->set(1, MT::rimDim);
    show(*m_scrub, MT::rimScrub);
}

void ExpandedRim::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    const std::optional<double> chosen = m_scrub;
    m_scrub.reset();
    m_samples.clear();
    if (chosen && seek)
        seek(*chosen * m_src.duration);
    rest();
    tick();
}

QVariant ExpandedRim::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneHasChanged)
        m_timeline->sync();
    return QGraphicsObject::itemChange(change, value);
}
