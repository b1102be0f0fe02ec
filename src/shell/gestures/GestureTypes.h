#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The small shared types of the path from a trackpad event to its one owner.

enum class GesturePhase { none, mayBegin, began, changed, stationary, ended, cancelled };
QString toRaw(GesturePhase phase);
// From a platform phase bit set (Trackpad::PhaseBit); the bits are tested in
// the order may-begin, began, changed, stationary, ended, cancelled.
GesturePhase gesturePhaseFromBits(unsigned bits);

enum class GestureOwner {
    none,
    rail,
    volume,
    skip,
    pager,
    turntable,
    pressure,
    passThrough,
    stage
};
QString toRaw(GestureOwner owner);
std::optional<GestureOwner> gestureOwnerFromRaw(const QString& raw); // exactly the case names
// Every owner but none and passThrough belongs to the notch.
bool isOurs(GestureOwner owner);

// Groups of motion axes that a finger touching down freezes.
enum class GestureAxis { spin, swipeX, page, slosh, rail };
QString toRaw(GestureAxis axis);

// Owner events: translations in points, release velocities in points per second.
namespace OwnerEvents {
struct Began
{
    GestureOwner owner = GestureOwner::none;
    double dx = 0;
    double dy = 0;
    bool operator==(const Began&) const = default;
};
struct Changed
{
    GestureOwner owner = GestureOwner::none;
    double dx = 0;
    double dy = 0;
    bool operator==(const Changed&) const = default;
};
struct Ended
{
    GestureOwner owner = GestureOwner::none;
    double vx = 0;
    double vy = 0;
    bool operator==(const Ended&) const = default;
};
struct Cancelled
{
    GestureOwner owner = GestureOwner::none;
    bool operator==(const Cancelled&) const = default;
};
} // namespace OwnerEvents
using OwnerEvent = std::variant<OwnerEvents::Began, OwnerEvents::Changed, OwnerEvents::Ended,
                                OwnerEvents::Cancelled>;
GestureOwner ownerOf(const OwnerEvent& event);
QString toText(const OwnerEvent& event);

enum class PinchKind { magnify, rotate };
QString toRaw(PinchKind kind);

// magnify(phase, total:) or rotate(phase, total:); total is the summed
// magnification or rotation (degrees) since the pinch began.
struct PinchEvent
{
    PinchKind kind = PinchKind::magnify;
    GesturePhase phase = GesturePhase::none;
    double total = 0;
    bool operator==(const PinchEvent&) const = default;
};
QString toText(const std::optional<PinchEvent>& event);

// The controller's force-touch steps.
struct ForceStep
{
    enum class Kind { anticipate, track, ignore, release, quiet, pin };
    Kind kind = Kind::ignore;
    double q = 0; // anticipate and track: the peek progress
    static ForceStep anticipate(double q) { return {Kind::anticipate, q}; }
    static ForceStep track(double q) { return {Kind::track, q}; }
    static ForceStep ignore() { return {Kind::ignore, 0}; }
    static ForceStep release() { return {Kind::release, 0}; }
    static ForceStep quiet() { return {Kind::quiet, 0}; }
    static ForceStep pin() { return {Kind::pin, 0}; }
    bool operator==(const ForceStep&) const = default;
};

// A smoothed velocity of a stream of deltas.
struct VelocityEMA
{
    QPointF v;                       // points per second
    std::optional<double> lastT;     // time of the last sample
    std::optional<double> lastMoveT; // time of the last non-zero delta
    bool seeded = false;

    void add(double dx, double dy, double t);
    bool operator==(const VelocityEMA&) const = default;
};
