#pragma once

#include "Desk/journal/FilRow.h"
#include "pills/PillContent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The journal's pure rules: which pill leaves which row, retention, the away
// line, durations and the ribbon's snap. The time is always passed in.
namespace FilRules {

// The rows no older than 24 h, oldest first (stable), at most the newest 500.
QList<FilRow> prune(const QList<FilRow>& rows, const QDateTime& now);
// The row a pill offered at `at` leaves; none for stage, away and lens pills.
std::optional<FilRow> row(const PillContent& content, const QDateTime& at);
// One line of what the journal received between two moments (both included);
// none when nothing worth saying happened. `drain`: battery percent lost.
std::optional<QString> summary(const QList<FilRow>& rows, const QDateTime& from,
                               const QDateTime& to, std::optional<int> drain);
// A duration for a title: "42 min", "2 h 05"; never below "1 min".
QString span(double seconds);
// Where a moment sits on the 24-hour ribbon: 0 a day ago, 1 now, clamped.
double position(const QDateTime& t, const QDateTime& now);
// The row nearest to ribbon position `at` within `snap`; the first on a tie.
std::optional<FilRow> detent(const QList<FilRow>& rows, double at, const QDateTime& now,
                             double snap);

} // namespace FilRules
