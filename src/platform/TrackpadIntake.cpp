#include "platform/TrackpadIntake.h"

#include <QInputDevice>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace Trackpad {

Wheel read(const QWheelEvent& event)
{
    const QPointingDevice* device = event.pointingDevice();
    return {
        .t = static_cast<double>(event.timestamp()) / 1000.0,
        .pixelDelta = QPointF(event.pixelDelta()),
        .angleDelta = event.angleDelta(),
        .inverted = event.inverted(),
        .touchpad = device && device->type() == QInputDevice::DeviceType::TouchPad,
        .phase = event.phase(),
        .position = event.position(),
        .option = event.modifiers().testFlag(Qt::AltModifier),
    };
}

Scroll ScrollPhaser::make(const Wheel& wheel, unsigned phase, const QPointF& delta) const
{
    return {.phase = phase,
            .momentumPhase = 0,
            .delta = delta,
            .inverted = wheel.inverted,
            .precise = true,
            .t = wheel.t,
            .position = wheel.position,
            .option = wheel.option};
}

std::vector<Scroll> ScrollPhaser::feed(const Wheel& wheel)
{
    const bool precise = wheel.touchpad || !wheel.pixelDelta.isNull();
    if (!precise) {
        Scroll s = make(wheel, 0, QPointF(wheel.angleDelta) / 120.0);
        s.precise = false;
        return {s};
    }
    const QPointF delta =
        !wheel.pixelDelta.isNull() ? wheel.pixelDelta : QPointF(wheel.angleDelta) / anglePerPoint;

    using namespace PhaseBit;
    switch (wheel.phase) {
    case Qt::ScrollBegin:
        m_open = false;
        return {make(wheel, mayBegin, QPointF()), make(wheel, began, delta)};
    case Qt::ScrollUpdate:
        return {make(wheel, changed, delta)};
    case Qt::ScrollEnd:
        return {make(wheel, ended, delta)};
    case Qt::ScrollMomentum: {
        Scroll s = make(wheel, 0, delta);
        s.momentumPhase = changed;
        return {s};
    }
    case Qt::NoScrollPhase:
        break;
    }

    std::vector<Scroll> out;
    if (m_open && wheel.t - m_last.t > endGap)
        out.push_back(*endOpen());
    if (!m_open) {
        out.push_back(make(wheel, mayBegin, QPointF()));
        out.push_back(make(wheel, began, delta));
        m_open = true;
        m_interval = nominalInterval;
    } else {
        out.push_back(make(wheel, changed, delta));
        m_interval = std::max(wheel.t - m_last.t, 0.0);
    }
    m_last = out.back();
    return out;
}

std::optional<Scroll> ScrollPhaser::endOpen()
{
    if (!m_open)
        return std::nullopt;
    m_open = false;
    Scroll end = m_last;
    end.phase = PhaseBit::ended;
    end.delta = QPointF();
    end.t = m_last.t + std::min(m_interval, endGap);
    return end;
}

std::optional<Scroll> ScrollPhaser::lapse()
{
    return endOpen();
}

std::optional<double> ScrollPhaser::lastT() const
{
    if (!m_open)
        return std::nullopt;
    return m_last.t;
}

std::vector<Pinch> PinchPhaser::feed(Qt::NativeGestureType type, double value, double t,
                                     const QPointF& position)
{
    using namespace PhaseBit;
    std::vector<Pinch> out;
    const auto add = [&](PinchKind kind, unsigned phase, double v) {
        out.push_back({.kind = kind, .phase = phase, .value = v, .t = t, .position = position});
    };
    switch (type) {
    case Qt::BeginNativeGesture:
        m_magnifying = m_rotating = false;
        break;
    case Qt::ZoomNativeGesture:
        add(PinchKind::magnify, m_magnifying ? changed : began, value);
        m_magnifying = true;
        break;
    case Qt::RotateNativeGesture:
        // Qt counts clockwise; the gesture path counts counter-clockwise.
        add(PinchKind::rotate, m_rotating ? changed : began, -value);
        m_rotating = true;
        break;
    case Qt::EndNativeGesture:
        if (m_magnifying)
            add(PinchKind::magnify, ended, 0);
        if (m_rotating)
            add(PinchKind::rotate, ended, 0);
        m_magnifying = m_rotating = false;
        break;
    default:
        break;
    }
    return out;
}

Intake::Intake(QObject* parent)
    : QObject(parent)
    , m_lapse(std::make_unique<QTimer>())
{
    m_lapse->setSingleShot(true);
    m_lapse->setInterval(static_cast<int>(ScrollPhaser::endGap * 1000));
    connect(m_lapse.get(), &QTimer::timeout, this, [this] {
        if (const std::optional<Scroll> end = m_scroll.lapse())
            emit lapsed(*end);
    });
}

Intake::~Intake() = default;

std::vector<Scroll> Intake::wheel(const QWheelEvent& event)
{
    std::vector<Scroll> out = m_scroll.feed(read(event));
    if (m_scroll.open())
        m_lapse->start();
    else
        m_lapse->stop();
    return out;
}

std::vector<Pinch> Intake::gesture(const QNativeGestureEvent& event)
{
    return m_pinch.feed(event.gestureType(), event.value(),
                        static_cast<double>(event.timestamp()) / 1000.0, event.position());
}

} // namespace Trackpad
