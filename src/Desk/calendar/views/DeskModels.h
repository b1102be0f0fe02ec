#pragma once

#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/notion/NotionModel.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"

#include <QDateTime>

// The Calendar window's views take their models and clock in a services
// struct whose empty fields mean the shared ones: fills those in.
template <class Services> void fillDeskModels(Services& s)
{
    if (!s.calendar)
        s.calendar = &CalendarModel::shared();
    if (!s.notion)
        s.notion = &NotionModel::shared();
    if (!s.veil)
        s.veil = &VeilCenter::shared();
    if (!s.mode)
        s.mode = &ModeModel::shared();
    if (!s.hooks)
        s.hooks = &MeetingCardHooks::shared();
    if (!s.now)
        s.now = [] { return QDateTime::currentDateTimeUtc(); };
}
