#include "shelf/views/FlightGhost.h"

#include "shelf/Shelf.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVariantAnimation>

FlightGhost::FlightGhost(const DropFX::Flight& flight, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_flight(flight)
    , m_timeline(DropFX::timeline(flight.start, flight.target, flight.sign))
{
    setAcceptedMouseButtons(Qt::NoButton);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.35 * 255)));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    apply(m_timeline.initial());
    if (flight.launched)
        setFlight(flight);
}

FlightGhost::~FlightGhost() = default;

void FlightGhost::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    Shelf::paintIcon(painter, m_flight.icon, boundingRect(), false);
}

void FlightGhost::setFlight(const DropFX::Flight& flight)
{
    const bool launches = flight.launched && !m_play;
    m_flight = flight;
    update();
    if (!launches)
        return;
    m_timeline = DropFX::timeline(flight.start, flight.target, flight.sign);
    m_play = std::make_unique<QVariantAnimation>();
    m_play->setStartValue(0.0);
    m_play->setEndValue(m_timeline.duration());
    m_play->setDuration(std::max(1, int(m_timeline.duration() * 1000)));
    connect(m_play.get(), &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setTime(v.toDouble()); });
    m_play->start();
}

void FlightGhost::setTime(double t)
{
    apply(m_timeline.at(t));
}

bool FlightGhost::flying() const
{
    return m_play && m_play->state() == QAbstractAnimation::Running;
}

void FlightGhost::apply(const DropFX::Pose& pose)
{
    m_pose = pose;
    setPos(pose.x, pose.y);
    setScale(pose.scale);
    setRotation(pose.angle);
}
