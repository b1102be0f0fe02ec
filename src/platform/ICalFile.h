#pragma once

#include "platform/CalendarStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// One iCalendar file (RFC 5545) read into the occurrences that overlap a span:
// repeating items expanded (RRULE, RDATE, EXDATE), a RECURRENCE-ID item in
// place of the occurrence it names.
namespace ICalFile {

struct Span
{
    QDateTime from; // the span [from, to)
    QDateTime to;
    QTimeZone floating; // where times without a zone are read; also all-day dates
    QString user;       // the mailto address of the current user, case ignored
};

struct Read
{
    bool ok = false;
    QString error;                      // why the file is left out; empty when ok
    QList<CalendarStore::Event> events; // calendar fields left empty
};

// `fallbackID` names items without a UID (the file's name without ".ics").
Read read(const QByteArray& text, const QString& fallbackID, const Span& span);

} // namespace ICalFile
