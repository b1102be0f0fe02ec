#pragma once

#include <QDateTime>
#include <QString>

struct MeetingPill;

// The words under a meeting pill's title, as the pill row and the alert band
// show them.
namespace MeetingPillText {

// "in 10 min", or "starting in 2 min"; then the buyer (initials under the
// veil) or "3 possible buyers"; then "tap to join" for a starting meeting
// with a link; joined by " · ". Minutes count up, never below 1.
QString line(const MeetingPill& pill, bool veiled, const QDateTime& now);

} // namespace MeetingPillText
