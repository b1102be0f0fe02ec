#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <limits>
#include <optional>

// Hover-to-open: decides from the pointer alone when the closed notch opens
// and when the open notch lets go. A value fed one step at a time with
// explicit times, so that recorded paths replay exactly.
//
// Coordinates are screen points in Qt's orientation: y grows downwards, so
// "below the notch" means a larger y and `top` is the smallest y of the screen.

// One pointer event.
struct PointerSample
{
    double x = 0;
    double y = 0;
    double t = 0;  // seconds of the media clock
    double dy = 0; // raw vertical delta, negative when moving up; 0 unless a move or left drag
    bool button = false;   // left button held
    bool fileDrag = false; // the drag in progress carries a file
    bool down = false;     // a left mouse-down on the panel itself

    // A sample of an event that happens now: the time comes from the media
    // clock at this call, never from the window system's event timestamp.
    static PointerSample stamped(const QPointF& p, double dy, bool button, bool fileDrag,
                                 bool down);
    QPointF point() const { return {x, y}; }
    bool operator==(const PointerSample&) const = default;
};

// The notch as the hover sees it, rebuilt for each event.
struct HoverGeometry
{
    double top = 0; // y of the screen's top edge
    QRectF notch;   // the resting shell, hanging from top
    QRectF panel;   // the open panel, hanging from top
    bool open = false;
    bool pinned = false;      // the hover then decides nothing
    double menuBarH = 32;     // at least the notch height
    bool gestureBusy = false; // a gesture owns input or ended < 0.25 s ago
    bool menuTracking = false;
    double openDelay = 0.15;          // copy of MT::Hover::openDelay()
    double restSpeed = 120;           // copy of MT::Hover::restSpeed()
    std::optional<double> alertFloor; // y below which the alert band takes clicks

    // openDelay and restSpeed from the stored hover tuning.
    static HoverGeometry tuned();
    bool operator==(const HoverGeometry&) const = default;
};

enum class OpenKind { dwell, push, drag, click };
QString toRaw(OpenKind kind);

struct HoverDecision
{
    std::optional<OpenKind> open;
    double speed = 0;     // approach speed of the open, pt/s
    double atX = 0;       // pointer x of the open
    QPointF approach;     // a recent fast approach (pt/s), given with dwell opens
    double exitSpeed = 0; // outward speed of a close, pt/s
    bool stay = true;     // false: the open notch closes now
    double exitVX = 0;    // horizontal velocity of that exit
    double hint = 0;      // 0..1
    double tether = 0;    // pt, at most 40
    double droplet = 0;
    std::optional<double> dropletX;
    double proximity = 0; // 0..1
    double lean = 0;      // -1..1
    double fileK = 0;     // 0..1
    double fileX = 0;
    double inhale = 0;          // 0..1
    std::optional<double> wake; // feed a step without a sample at this time
    bool operator==(const HoverDecision&) const = default;
};

class HoverIntent
{
public:
    struct Entry
    {
        double t = 0;
        double x = 0;
        double y = 0;
        double push = 0;
    };
    struct Press
    {
        QPointF start;
        double t = 0;
        bool insideN = false; // began in the open zone
        bool insideK = false; // began inside the open panel
    };
    struct Speed
    {
        double t = -std::numeric_limits<double>::infinity();
        double v = 0;
    };
    static constexpr int ringSize = 16;
    static constexpr int speedCount = 32;

    // A state to start from: the charge built so far, when the pointer
    // began to slow, and until when a just-closed notch ignores the pointer.
    struct Seed
    {
        double charge = 0;
        std::optional<double> slowSince;
        double refractoryUntil = -std::numeric_limits<double>::infinity();
    };
    HoverIntent() = default;
    explicit HoverIntent(const Seed& seed);

    double charge() const { return m_charge; }
    double chargeT() const { return m_chargeT; } // when the charge was last brought up to date
    double movingGain() const { return m_movingGain; }
    double lastEventT() const { return m_lastEventT; } // -1 before the first sample
    int filled() const { return m_filled; }            // samples in the ring
    QPointF lastPoint() const { return m_lastP; }
    double refractoryUntil() const { return m_refractoryUntil; }
    std::optional<double> slowSince() const { return m_slowSince; }
    // Blocks an open until the pointer leaves; the controller sets it when it
    // closes or steps aside.
    bool latched() const { return m_latched; }
    void latch() { m_latched = true; }

    // One step; `sample` is none for a timer wake-up.
    HoverDecision feed(const std::optional<PointerSample>& sample, double now,
                       const HoverGeometry& g);

    // What the controller does when it closes or steps aside for a reason of
    // its own, so that the pointer resting there does not reopen the notch.
    void quiet();
    // Forgets the charge and the gains, as when the notch stops listening for a while.
    void resetCharge();

    // Exposed for the tests; used only by feed().
    bool trackPress(const PointerSample& s, const HoverGeometry& g);
    void remember(const PointerSample& s, double now);
    void advance(double now);
    QPointF velocity(double now) const;
    double pushRate(double now) const;
    static bool inOpenZone(const QPointF& p, const HoverGeometry& g);
    static bool inN(const QPointF& p, const HoverGeometry& g, double extra);
    // The zones around the closed notch: N grown by `extra` (the open strip
    // at 0, the latch at latchReach), and the cone under the notch where the
    // swell answers the pointer.
    static QRectF zoneN(const HoverGeometry& g, double extra);
    static QRectF swellCone(const HoverGeometry& g);
    static constexpr double latchReach = 24; // pt the pointer leaves N by before the latch lets go
    static constexpr double warmReach = 140; // pt from the resting notch where it warms up
    static constexpr double dragReach = 60;  // pt from the resting notch where a file drag opens it
    static double distance(const QPointF& p, const QRectF& r);

private:
    double m_charge = 0;
    double m_chargeT = 0;
    double m_lastEventT = -1;
    double m_movingGain = 0;
    double m_restGain = 0;
    std::array<Entry, ringSize> m_ring{};
    int m_head = 0;
    int m_filled = 0;
    QPointF m_lastP;
    bool m_lastButton = false;
    bool m_lastFileDrag = false;
    std::optional<Press> m_press;
    std::optional<double> m_closeAt;
    std::optional<double> m_outsideSince;
    double m_exitSpeed = 0;
    double m_refractoryUntil = -std::numeric_limits<double>::infinity();
    QPointF m_approachV;
    double m_approachT = -std::numeric_limits<double>::infinity();
    std::array<Speed, speedCount> m_speeds{};
    int m_speedHead = 0;
    bool m_latched = false;
    double m_exitVX = 0;
    std::optional<double> m_slowSince;

    struct Click
    {
        QPointF start;
        double t = 0;
        bool insideN = false;
    };
    HoverDecision feedOpen(const QPointF& p, const QPointF& v, bool drag, double now,
                           const HoverGeometry& g);
    HoverDecision feedClosed(const std::optional<PointerSample>& sample, const QPointF& p,
                             const QPointF& v, bool drag, bool plainButton, bool latchHolds,
                             const std::optional<Click>& click, double now, const HoverGeometry& g);
    void stayOpen();
    double fastestSpeed(double now, double window) const;
};
