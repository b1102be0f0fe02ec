#pragma once

#include "Desk/DeskTimer.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The time rules of the desk timers; pure, the time passed in.
namespace TimerRules {

// The preset lengths offered as buttons, in minutes.
inline constexpr std::array<int, 6> presets{5, 10, 15, 25, 45, 60};

// Still counting (end after now) or paused: running ones first, then by the
// earliest end.
QList<DeskTimer> running(const QList<DeskTimer>& timers, const QDateTime& now);
// Not paused and due within half a second.
QList<DeskTimer> ended(const QList<DeskTimer>& timers, const QDateTime& now);
// The ring's share, 0…1: the time left over the timer's length.
double ringFill(const DeskTimer& timer, const QDateTime& now);
// Seconds left: frozen while paused, never below 0.
double left(const DeskTimer& timer, const QDateTime& now);
// "45 s", "5 min", "1 h", "1 h 05".
QString length(double seconds);
// The live count-down: "4:07", "1:02:09" once an hour or more is left.
QString leftText(double seconds);
// A timer's count-down at `now`: a passed end shows zero, a paused timer
// never less than one second.
QString countdown(const DeskTimer& timer, const QDateTime& now);
// The line of the pill of an ended timer: "25 min · Focus · ended 3 min ago".
QString doneLine(const DeskTimer& timer, const QDateTime& now);
// The minutes typed for a custom timer: a whole number from 1 to 1440.
std::optional<int> minutes(const QString& text);

// The commands, as the shared timers apply them.
DeskTimer paused(const DeskTimer& timer, const QDateTime& now);
DeskTimer resumed(const DeskTimer& timer, const QDateTime& now);
// Running: ends at max(now, end) + minutes; paused: the end and the time left grow.
DeskTimer extended(const DeskTimer& timer, int minutes, const QDateTime& now);

} // namespace TimerRules
