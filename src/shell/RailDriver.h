#pragma once

#include "shell/Rail.h"

#include <QtGlobal>

#include <optional>

class NotchMotion;

// Turns a raw finger height into the engine's axes while the finger is down,
// and hands the notch to the springs at the nearest detent when it lifts.
// The controller moves the rail by adding the finger's vertical movement to
// `hRaw` and calling apply() while `active`.
class RailDriver
{
    Q_DISABLE_COPY(RailDriver)
public:
    explicit RailDriver(NotchMotion& motion);

    NotchMotion& motion() const { return m_motion; }
    // The drawn height from the axes' current values.
    double height() const;

    void begin(double notchH, bool fromCollapsed);
    void apply();
    // velocity: pt/s, positive when the finger pulls the notch taller.
    Rail::Detent end(double velocity, std::optional<Rail::Detent> forced = std::nullopt);
    void handOff(Rail::Detent detent, double velocity);

    bool active = false;
    bool fromCollapsed = false; // the drag began on the closed notch
    double maxPh = 0;           // largest ph of this drag
    double hRaw = 0;            // finger height, pt; above 152 the shape follows at 0.8
    double notchH = 32;

private:
    NotchMotion& m_motion;
};
