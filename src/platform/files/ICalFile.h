#pragma once

#include "platform/files/CalendarStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <memory>

// One iCalendar file (RFC 5545), parsed once and then read into the
// occurrences that overlap any span: repeating items expanded (RRULE, RDATE,
// EXDATE), a RECURRENCE-ID item in place of the occurrence it names. An item
// that cannot be read is left out alone; the file's other items stay.
namespace ICalFile {

struct Span
{
    QDateTime from; // the span [from, to)
    QDateTime to;
    QTimeZone floating; // where times without a zone are read; also all-day dates
    QString user;       // the mailto address of the current user, case ignored
};

// A file's items, digested; its zones kept, its text dropped.
class Parsed;

struct File
{
    std::shared_ptr<Parsed> parsed; // none when the file is no calendar
    QString error;                  // why, then
    QStringList faults;             // the items left out, a line each
};

// What one read may spend. Each rule has a budget of its own, counted in
// steps (the same on any machine) and guarded by its wall time only past them.
struct Limits
{
    const std::atomic<bool>* stop = nullptr; // once set, the read ends before its next rule
    // Whether the rule being walked is past its wall-time guard; empty: its own clock.
    std::function<bool()> late;
};

struct Read
{
    QList<CalendarStore::Event> events; // calendar fields left empty
    QStringList faults;                 // the rules left out, a line each
    bool stopped = false;               // the stop flag ended it: the events are not whole
};

// `fallbackID` names items without a UID (the file's name without ".ics").
File parse(const QByteArray& text, const QString& fallbackID);
// Not thread-safe for one file: libical's zones fill their tables as they are read.
Read expand(Parsed& file, const Span& span, const Limits& limits = {});

} // namespace ICalFile
