#pragma once

#include "Desk/calendar/DateRecognizer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

// One event read from a photo, as the user may still edit it.
struct EventDraft
{
    QUuid id;
    bool include = true;
    QString title;   // at most 80 characters; "Event" when none was found
    QDateTime start; // for an all-day draft, the start of its day
    bool allDay = false;
    int minutes = 60;
    QString location;       // "" when none; at most 120 characters
    bool checkDate = false; // written in numbers that read both day and month first

    bool operator==(const EventDraft&) const = default;
};

// Which dates found in the lines of one image become drafts, and their titles,
// places and lengths; pure.
namespace EventRules {
// The words that may neither begin nor end a title.
const QStringList& connectors();
// The drafts in the order their dates stand in the text; `zone` decides where
// a day starts.
QList<EventDraft> drafts(const QStringList& lines, const QTimeZone& zone,
                         const DateRecognizer& recognizer);
// The place named by the first labelled line.
std::optional<QString> location(const QStringList& lines);
// What is left of `line` once the found text and its times are taken out.
std::optional<QString> titleFrom(const QString& line, const QString& matched);
// The nearest usable line above line `before`.
std::optional<QString> titleAbove(const QStringList& lines, int before,
                                  const DateRecognizer& recognizer);
// A numeric date that can be read day first and month first.
bool ambiguous(const QString& text);
} // namespace EventRules
