#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A meeting's video link and the service it belongs to.
struct MeetingLink
{
    QString url;
    QString service;

    bool operator==(const MeetingLink&) const = default;
};

// One agenda item of the Desk: a calendar event, or a Notion item.
struct DeskEvent
{
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    std::optional<MeetingLink> link;
    std::optional<QString> notion; // the Notion page; set only for Notion items

    bool operator==(const DeskEvent&) const = default;
};
