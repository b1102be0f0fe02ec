#pragma once

#include "Desk/MeetingLink.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A calendar's colour as sRGB components, 0 to 1 for ordinary colours.
struct DeskRGB
{
    double r = 0;
    double g = 0;
    double b = 0;

    bool operator==(const DeskRGB&) const = default;
};

// One agenda item of the Desk: one occurrence of a calendar event, or one
// dated Notion page.
struct DeskEvent
{
    QString id;   // this occurrence: occurrenceID(ekID, start)
    QString ekID; // the item in its source, the same for every occurrence
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    QString calendarID;
    QString calendarTitle;
    std::optional<DeskRGB> color; // calendar items only
    QStringList attendees;        // the other participants' names
    std::optional<MeetingLink> link;
    std::optional<QUrl> notion; // the Notion page; Notion items only

    bool operator==(const DeskEvent&) const = default;

    // "<id>@<start as whole Unix seconds>", halves rounded away from zero; the
    // seconds stand last, so that the pruning of stored choices can read them.
    static QString occurrenceID(const QString& id, const QDateTime& start);
};
