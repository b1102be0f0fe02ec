#pragma once

#include <QPointF>
#include <QRectF>

// Which pointer events the controller may leave without a full look. The
// global watch reports every move on every screen; far from a closed notch
// nothing can happen, so a run of such moves costs one look, not hundreds.
namespace FarMoves {

inline constexpr double nearMargin = 260; // pt around the panel

// The panel's frame grown by nearMargin on every side.
QRectF nearZone(const QRectF& panel);
bool isNear(const QRectF& panel, const QPointF& p);

// One pointer event as the filter sees it.
struct Event
{
    bool move = false;     // a move event: no press, release, drag or other kind
    bool button = false;   // a mouse button is down
    bool far = false;      // outside the near zone
    bool open = false;     // the notch is open
    bool inFlight = false; // something still moves or is pending
};

// Dropped without a full look: a plain move, far, the notch closed, after a
// full look that left the handler idle. An open notch keeps every move, so
// the hover can close it.
bool drops(const Event& event, bool idle);
// Whether the full look of an event leaves the handler idle: a plain move,
// far, the notch closed and nothing in flight.
bool idleAfter(const Event& event);

} // namespace FarMoves
