#pragma once

#include "pills/PillContent.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the one alert band under the closed notch shows for a pill.
struct AlertFace
{
    QString symbol;
    QString title;
    QString line;                           // empty: one line
    std::optional<NotePill::Action> action; // a note's action; none for every other kind
    bool primary = false;                   // the line takes the urgent ink
    bool tappable = false;                  // the band answers a tap

    bool operator==(const AlertFace&) const = default;
};

namespace AlertRules {

// The face of a pill; names are masked and messages left out while veiled.
// The lens pill takes its title from `TovoPillRow::texts().lensLine`.
AlertFace face(const PillContent& content, bool veiled, const QDateTime& now);
// The width in points of the face's words: the title at 13 pt medium over the
// line at 11 pt medium.
double textWidth(const AlertFace& face);
// The line in rows of at most `width` pt at 11 pt medium, for the band's room
// under the title: one row when it fits, else wrapped at its blanks into two;
// only what two rows cannot hold is cut, at the end of the second.
QStringList lineRows(const QString& line, double width);

} // namespace AlertRules
