#pragma once

#include "Tovo/live/PulsePresenter.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// When the ears beside the closed notch must be drawn again: at the moments
// their content can change, never on a periodic timer.
namespace EarsClock {

inline constexpr int maxRingSteps = 8; // ring redraws listed ahead at most

// `now` first, then the ring's next steps (30 min, 5 min once ripe, at most
// eight), the window's end and the moment the pulse turns stale, each only
// when strictly after `now`, ascending.
QList<QDateTime> dates(const PulseEars& ears, const QDateTime& now,
                       const std::optional<QDateTime>& pulseAt);

// "3·-1·true·false·true": the counts, whether a ring shows, staleness and the
// alarm ink. A change of it animates the ears; the ring's progress does not.
QString key(const PulseEars& ears);

} // namespace EarsClock
