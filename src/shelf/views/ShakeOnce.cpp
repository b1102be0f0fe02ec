#include "shelf/views/ShakeOnce.h"

#include "ui/MT.h"

#include <QGraphicsObject>
#include <QGraphicsTransform>
#include <QMatrix4x4>
#include <QVariantAnimation>

// A sideways shift as one of an item's transformations.
class Nudge : public QGraphicsTransform
{
public:
    explicit Nudge(QObject* parent)
        : QGraphicsTransform(parent)
    {}
    double dx() const { return m_dx; }
    void setDx(double dx)
    {
        if (dx == m_dx)
            return;
        m_dx = dx;
        update();
    }
    void applyTo(QMatrix4x4* matrix) const override { matrix->translate(float(m_dx), 0); }

private:
    double m_dx = 0;
};

ShakeOnce::ShakeOnce(QGraphicsObject* item)
    : QObject(item)
    , m_item(item)
{
    m_nudge = new Nudge(this);
    if (item)
        item->setTransformations(item->transformations() << m_nudge);
}

ShakeOnce::~ShakeOnce() = default;

Keyframes::Track ShakeOnce::track()
{
    using Keyframes::Linear;
    const double step = 0.08 * MT::slowmo();
    return Keyframes::Track({Linear{.to = -5, .duration = step}, Linear{.to = 4, .duration = step},
                             Linear{.to = -2, .duration = step},
                             Linear{.to = 0, .duration = step}});
}

void ShakeOnce::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    if (MT::reduceMotion())
        return;
    const double length = track().duration();
    m_play = std::make_unique<QVariantAnimation>();
    m_play->setStartValue(0.0);
    m_play->setEndValue(length);
    m_play->setDuration(std::max(1, int(length * 1000)));
    connect(m_play.get(), &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setTime(v.toDouble()); });
    m_play->start();
}

double ShakeOnce::offset() const
{
    return m_nudge->dx();
}

bool ShakeOnce::shaking() const
{
    return m_play && m_play->state() == QAbstractAnimation::Running;
}

void ShakeOnce::setTime(double t)
{
    m_nudge->setDx(track().at(0, t).value);
}
