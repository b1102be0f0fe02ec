#include "light/InteriorLight.h"

#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/InteriorArt.h"
#include "light/InteriorBloom.h"
#include "light/InteriorLayer.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>

InteriorLight::InteriorLight(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_base = new InteriorLayer(m.store, this);
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(1); // only the mask: the content layer fades the view in
    setGraphicsEffect(m_fade);
    if (m.ambience) {
        for (auto signal :
             {&Ambience::paletteChanged, &Ambience::previousChanged, &Ambience::bloomToChanged})
            connect(m.ambience, signal, this, &InteriorLight::refresh);
    }
    if (m.conductor)
        connect(m.conductor, &AmbientConductor::interiorLiveChanged, this, &InteriorLight::refresh);
    connect(&MT::Notifier::shared(), &MT::Notifier::envChanged, this, &InteriorLight::refresh);
    applyFade();
    refresh();
}

const std::vector<QPointF>& InteriorLight::points()
{
    static const std::vector<QPointF> p = {
        {0, 0},    {0.33, 0},    {0.66, 0},    {1, 0},    // top: black
        {0, 0.58}, {0.13, 0.65}, {0.42, 0.55}, {1, 0.55}, // the light pools lower left
        {0, 1},    {0.22, 1},    {0.55, 1},    {1, 1},
    };
    return p;
}

MeshGradient::Mesh InteriorLight::mesh(const std::vector<Lab>& colors)
{
    const Lab black{};
    const auto at = [&](std::size_t i) { return i < colors.size() ? colors[i] : black; };
    const auto stop = [](const Lab& c, double alpha = 1) { return MeshGradient::Stop{c, alpha}; };
    return {
        .columns = 4,
        .rows = 3,
        .points = points(),
        .colors = {stop(black), stop(black), stop(black), stop(black), stop(at(0)), stop(at(1)),
                   stop(black), stop(black), stop(at(2)), stop(at(0)), stop(at(1), 0.5),
                   stop(black)},
    };
}

bool InteriorLight::wanted()
{
    return !Porcelain::on() && !Porcelain::noir() && !MT::hidden(QStringLiteral("interior"));
}

bool InteriorLight::breathing(bool interiorLive, bool reduceMotion, bool lowPower)
{
    return interiorLive && !reduceMotion && !lowPower;
}

InteriorBloom* InteriorLight::bloom() const
{
    return m_bloom;
}

void InteriorLight::setFrame(const Frame& frame)
{
    if (frame == m_frame)
        return;
    prepareGeometryChange();
    m_frame = frame;
    applyFade();
    refresh();
}

void InteriorLight::applyFade()
{
    const InteriorArt::TopFade stops = InteriorArt::topFade(m_frame.notchH, m_frame.height);
    QLinearGradient mask(0, 0, 0, m_frame.height);
    mask.setColorAt(0, Qt::transparent);
    mask.setColorAt(stops.clearTo, Qt::transparent);
    mask.setColorAt(stops.opaqueFrom, Qt::black);
    m_fade->setOpacityMask(mask);
}

void InteriorLight::refresh()
{
    const bool reduce = MT::reduceMotion();
    const bool breathes =
        breathing(m.conductor && m.conductor->interiorLive(), reduce, MT::lowPower());
    const std::optional<Palette> bloomTo =
        m.ambience ? m.ambience->bloomTo() : std::optional<Palette>();
    // while a bloom runs the base keeps the palette it blooms from
    const Palette base = !m.ambience ? Palette::neutral()
                         : bloomTo   ? m.ambience->previous()
                                     : m.ambience->palette();
    const QSizeF size(m_frame.width, m_frame.height);
    m_base->setSize(size);
    m_base->apply({.palette = base,
                   .bloomTarget = bloomTo ? std::optional(bloomTo->spec) : std::nullopt,
                   .breathing = breathes});
    if (!bloomTo || reduce) {
        if (m_bloom) {
            m_bloom->hide();
            m_bloom->deleteLater();
            m_bloom = nullptr;
        }
        return;
    }
    if (!m_bloom) {
        m_bloom = new InteriorBloom(m.ambience, m.store, this);
        m_bloom->setZValue(1);
    }
    m_bloom->setSize(size);
    m_bloom->setAnchor(m_frame.anchor);
    m_bloom->setBreathing(breathes);
    m_bloom->setTo(*bloomTo);
}
