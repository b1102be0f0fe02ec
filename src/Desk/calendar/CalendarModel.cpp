#include "Desk/calendar/CalendarModel.h"

#include <QCoreApplication>
#include <QPointer>

CalendarModel& CalendarModel::shared()
{
    static QPointer<CalendarModel> instance;
    if (!instance)
        instance = new CalendarModel(QCoreApplication::instance());
    return *instance;
}

CalendarModel::CalendarModel(QObject* parent)
    : QObject(parent)
{}

void CalendarModel::setEvents(const QList<DeskEvent>& events)
{
    if (m_events == events)
        return;
    m_events = events;
    emit eventsChanged();
}
