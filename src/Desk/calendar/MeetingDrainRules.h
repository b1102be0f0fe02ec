#pragma once

#include "Desk/DeskEvent.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The meeting hourglass's rules: which timed meeting is under way, when its
// five-minute warning falls, and how its line is drawn. Only timed meetings
// count: not all-day, and at most 8 hours long. Pure; the time is passed in.
namespace MeetingDrainRules {

inline constexpr double kWarnLeft = 300;  // s left: the warning falls, the line turns coral
inline constexpr double kLongest = 28800; // s, the longest block that is still a meeting

bool timed(const DeskEvent& event);

// The meeting under way at `at` (start ≤ at < end) that ends first; on equal
// ends the first in the list.
std::optional<DeskEvent> current(const QList<DeskEvent>& events, const QDateTime& at);
// The meetings under way whose last five minutes have begun and that were not
// warned yet, ending first first (a stable sort).
QList<DeskEvent> due(const QList<DeskEvent>& events, const QDateTime& at,
                     const QSet<QString>& warned);
// When the next warning falls: the earliest max(end − 5 min, start) of the
// unwarned meetings not over; it may lie in the past. None: no wake at all.
std::optional<QDateTime> nextWarn(const QList<DeskEvent>& events, const QDateTime& at,
                                  const QSet<QString>& warned);

// When the wake for `next` fires: never sooner than a second from `now`, so a
// warning already due is handled on the next turn rather than in a loop.
QDateTime fireDate(const QDateTime& next, const QDateTime& now);
// The time the line is judged at: the later of the clock and the calendar's
// stamp, so a wake that lands a little early still sees its boundary.
QDateTime seen(const QDateTime& now, const QDateTime& stamp);

// The share of the meeting still left at `at`, 0…1 (0 for a meeting without length).
double left(const DeskEvent& meeting, const QDateTime& at);
// The part of the rim drawn for that share: centred on the middle of the
// bottom edge, as fractions of the rim's length.
struct Trim
{
    double from = 0;
    double to = 1;
    bool operator==(const Trim&) const = default;
};
Trim trim(double share);
// The line turns coral once 5 minutes or less are left.
bool coral(const DeskEvent& meeting, const QDateTime& at);

} // namespace MeetingDrainRules
