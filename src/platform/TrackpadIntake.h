#pragma once

#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class QNativeGestureEvent;
class QTimer;
class QWheelEvent;

// Trackpad input as the notch's gesture path expects it: scrolls with their
// gesture phases, and pinches and rotations as two streams with phases.
//
// X11 reports no scroll phases, so they are derived from the gaps between a
// touchpad's events (ScrollPhaser). Pinch and rotate come from the native
// gesture events the X server delivers (XInput 2.4 with libinput); without
// them no pinch ever arrives. Force-touch pressure does not exist on Linux:
// no pressure event is ever produced.
namespace Trackpad {

// The bits of a scroll phase, as the gesture path tests them.
namespace PhaseBit {
enum : unsigned {
    began = 0x1,
    stationary = 0x2,
    changed = 0x4,
    ended = 0x8,
    cancelled = 0x10,
    mayBegin = 0x20,
};
} // namespace PhaseBit

// One scroll event.
struct Scroll
{
    unsigned phase = 0;         // PhaseBit set; 0 outside a gesture
    unsigned momentumPhase = 0; // 0: X11 has no momentum scrolling
    // Scrolling deltas as the device reports them: points for a touchpad,
    // wheel steps otherwise; positive away from the user and to the left
    // unless `inverted`.
    QPointF delta;
    bool inverted = false; // the deltas follow the fingers (natural scrolling)
    bool precise = false;  // a touchpad
    double t = 0;          // seconds of the event clock
    QPointF position;      // where the event was delivered, widget points
    bool option = false;   // Alt, which stands for Option
    bool operator==(const Scroll&) const = default;
};

// A wheel event as Qt gives it.
struct Wheel
{
    double t = 0;
    QPointF pixelDelta;
    QPoint angleDelta; // eighths of a degree; 120 per wheel step
    bool inverted = false;
    bool touchpad = false;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    QPointF position;
    bool option = false;
};
Wheel read(const QWheelEvent& event);

// Turns wheel events into scrolls. When Qt reports phases they are kept;
// otherwise a touchpad gesture begins (may-begin, then began) with the first
// event after a quiet spell, continues while events follow each other within
// endGap, and ends once endGap passes without one.
class ScrollPhaser
{
public:
    static constexpr double endGap = 0.1;            // seconds
    static constexpr double nominalInterval = 0.012; // seconds, before a second event
    // An X11 libinput touchpad scrolls 15 units per wheel step of 120.
    static constexpr double anglePerPoint = 8;

    std::vector<Scroll> feed(const Wheel& wheel);
    // Call once endGap has passed since the last event: ends an open gesture,
    // stamped when its next event would have come.
    std::optional<Scroll> lapse();
    bool open() const { return m_open; }
    std::optional<double> lastT() const;

private:
    Scroll make(const Wheel& wheel, unsigned phase, const QPointF& delta) const;
    std::optional<Scroll> endOpen();

    bool m_open = false;
    Scroll m_last;                       // the last event of the open gesture
    double m_interval = nominalInterval; // between its last two events
};

enum class PinchKind { magnify, rotate };

// One event of a magnify or rotate stream.
struct Pinch
{
    PinchKind kind = PinchKind::magnify;
    unsigned phase = 0; // PhaseBit set
    // This event's magnification, or rotation in degrees counter-clockwise.
    double value = 0;
    double t = 0;
    QPointF position;
    bool operator==(const Pinch&) const = default;
};

// Turns the native gesture sequence (begin, zoom and rotate deltas, end) into
// a magnify and a rotate stream, each with its own began and ended.
class PinchPhaser
{
public:
    std::vector<Pinch> feed(Qt::NativeGestureType type, double value, double t,
                            const QPointF& position);

private:
    bool m_magnifying = false;
    bool m_rotating = false;
};

// The two phasers over a window's events, with the timer that ends a scroll
// gesture whose fingers lifted.
class Intake : public QObject
{
    Q_OBJECT
public:
    explicit Intake(QObject* parent = nullptr);
    ~Intake() override;

    std::vector<Scroll> wheel(const QWheelEvent& event);
    std::vector<Pinch> gesture(const QNativeGestureEvent& event);
    static constexpr bool pressureAvailable() { return false; }

signals:
    // A scroll that no event carried: the derived end of a gesture.
    void lapsed(const Trackpad::Scroll& scroll);

private:
    ScrollPhaser m_scroll;
    PinchPhaser m_pinch;
    std::unique_ptr<QTimer> m_lapse;
};

} // namespace Trackpad
