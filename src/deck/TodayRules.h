#pragma once

#include "Desk/DeskEvent.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The text rules of the Today card; pure, the time and zone passed in.
namespace TodayRules {

struct Figure
{
    QString big;
    QString small;
    bool operator==(const Figure&) const = default;
};

// The ring's figure: minutes to go, whole hours beyond, what is left once on.
Figure figure(const DeskEvent& event, const QDateTime& now);
// "09:05" in the zone.
QString hm(const QDateTime& date, const QTimeZone& zone);
// "09:00–09:30", then " · " and the meeting service when there is a link.
QString span(const DeskEvent& event, const QTimeZone& zone);
// Empty an hour or more before the start, full once it has begun.
double ringFill(const DeskEvent& event, const QDateTime& now);
// The quiet face's clock: the locale's hour, with its am/pm marker where it
// uses one, and minutes; never seconds, which a minute timeline would freeze.
QString clock(const QTime& time, const QLocale& locale);
// The minute boundary after `now`: when the card's timeline fires next.
QDateTime nextMinute(const QDateTime& now);

} // namespace TodayRules
