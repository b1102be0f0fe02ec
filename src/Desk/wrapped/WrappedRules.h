#pragma once

#include "history/WeekLog.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

// The Friday wrap-up's pure rules: when it shows, and the slides of a week.
// weekStart lives with the weekly log.
namespace WrappedRules {

// One slide of the film and one row of the card.
struct Slide
{
    QString big;    // the figure shown large: "1 h 02", "12", "Calm"
    QString line;   // the words under it: "on calls · 3 calls"
    QString symbol; // a symbol name
    bool operator==(const Slide&) const = default;
};

// The next Friday 18:00:00 strictly after `after` in `zone`: a skipped
// 18:00 moves to the first instant after the jump, a repeated one is its
// first occurrence. None only when the zone holds none.
std::optional<QDateTime> nextTime(const QDateTime& after, const QTimeZone& zone);
// Whether the Friday pill is due: a Friday from 18:00 to midnight in `zone`.
bool due(const QDateTime& now, const QTimeZone& zone);
// "45 min" under an hour, else "1 h 02": whole minutes, halves up.
QString duration(double seconds);
// The most counted name; between equal counts the one that sorts first.
std::optional<QString> topArtist(const QMap<QString, int>& artists);
// One slide per counter above 0 in a fixed order; the quiet one alone when
// there is none, so never empty.
std::vector<Slide> slides(const WeekStats& stats);

} // namespace WrappedRules
