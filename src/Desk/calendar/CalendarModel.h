#pragma once

#include "Desk/DeskEvent.h"

#include <QList>
#include <QObject>

// The Desk's calendar, as the stage reads it: the loaded events, sorted.
// Nothing loads them until the calendar arrives.
class CalendarModel : public QObject
{
    Q_OBJECT
public:
    static CalendarModel& shared();
    explicit CalendarModel(QObject* parent = nullptr);

    const QList<DeskEvent>& events() const { return m_events; }
    void setEvents(const QList<DeskEvent>& events);

signals:
    void eventsChanged();

private:
    QList<DeskEvent> m_events;
};
