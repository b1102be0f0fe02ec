#pragma once

#include "Desk/DeskEvent.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// The agenda of the Calendar window: the calendar's events and the Notion
// items merged, by start and then title, and split into what is left today
// and what is tomorrow. Pure.
namespace AgendaSplit {

struct Days
{
    QList<DeskEvent> today;    // starts before tomorrow, ends after now
    QList<DeskEvent> tomorrow; // starts at tomorrow's midnight or later

    bool operator==(const Days&) const = default;
};

// Calendar events come first among items equal in start and title.
Days split(const QList<DeskEvent>& calendar, const QList<DeskEvent>& notion, const QDateTime& now,
           const QTimeZone& zone);

} // namespace AgendaSplit
