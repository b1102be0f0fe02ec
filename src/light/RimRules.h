#pragma once

#include "notch/NotchState.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

// What a progress rim needs of the music that plays.
struct RimSource
{
    std::optional<double> position; // last reported, seconds
    double at = 0;                  // media clock of that report
    bool playing = false;
    double duration = 0; // seconds; above 0 wherever a rim exists
    bool operator==(const RimSource&) const = default;
};

// Keeps the shown position from stepping back on small drifts of the
// reported one, and flags real jumps so that the rim springs to them.
class RimClock
{
public:
    struct Shown
    {
        double seconds = 0;
        bool jump = false;
        bool operator==(const Shown&) const = default;
    };
    Shown show(double raw);

private:
    std::optional<double> m_shown;
    std::optional<double> m_lastRaw;
    Shown m_last;
};

// The rims' rules: where and how visible they are, and how fast they tick.
namespace RimRules {

// A rim exists only for a track of known, positive length.
bool exists(bool hasSource, std::optional<double> duration);

// The raw position at `now`: advanced while playing, within 0…duration.
double raw(const RimSource& src, double now);
// The played fraction of `seconds`, 0…1; 0 for no duration.
double fraction(double seconds, double duration);

struct Tick
{
    double fraction = 0;
    bool jump = false;
};
// One tick: `now` is the tick's date, or the current time while paused.
Tick tick(const RimSource& src, RimClock& clock, double now);

// About half a point of progress a tick over a rim `length` points long,
// 0.25…2 s.
double interval(double length, double duration);
double collapsedInterval(const QSizeF& ring, double duration);
double expandedInterval(double shellWidth, double topRadius, double duration);

struct Axes
{
    double a = 0;  // the wings' spread
    double pk = 0; // the track peek
    double ph = 0; // the panel's height
    double c = 0;  // the panel content's presence
};
double collapsedVisibility(const Axes& axes);
bool collapsedExists(const Axes& axes);
bool expandedExists(const Axes& axes, bool warm);
double expandedOpacity(double c);
bool interactive(double c);
// The second opacity of the ring: it gives way to the other moments.
double activityGate(NotchState::Activity activity);

struct Slot
{
    QRectF rect;
    double radius = 0;
    bool operator==(const Slot&) const = default;
};
Slot lerp(const Slot& from, const Slot& to, double t);

struct SlotInput
{
    QSizeF notch;
    double offsetX = 0; // the shell's
    double a = 0;
    double pk = 0;
    double swell = 0;
    double pkText = 0; // width of the peek's text
    double swipeX = 0;
    double wingRadius = 5;
};
double wingSpan(const QSizeF& notch, double a);
double peekWidth(double span, double pkText);
// The artwork's slot that the ring surrounds, panel coordinates.
Slot collapsedSlot(const SlotInput& in);

} // namespace RimRules
