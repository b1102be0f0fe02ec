#pragma once

#include "Desk/DeskEvent.h"
#include "Desk/notion/NotionSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The Notion API's answers read into the Desk's records, and the query body.
// Pure: the window and the calendar's zone come in as arguments.
namespace NotionParse {

struct Search
{
    QList<NotionSource> sources;
    QStringList partial; // data sources sent without their properties
    std::optional<QString> next;

    bool operator==(const Search&) const = default;
    QString text() const;
};

struct Items
{
    QList<DeskEvent> items; // in the answer's order
    std::optional<QString> next;
};

struct When
{
    QDateTime start;
    QDateTime end;
    bool allDay = false;

    bool operator==(const When&) const = default;
};

struct Window
{
    QDateTime from;
    QDateTime to;
    QTimeZone calendar;
};

std::optional<Search> search(const QByteArray& answer);
std::optional<NotionSource> source(const nlohmann::ordered_json& object);
std::optional<NotionProp> defaultDate(const NotionSource& source);
// Filtered a day wider than the window on each side; `items` applies it exactly.
QByteArray queryBody(const QString& prop, const Window& window,
                     const std::optional<QString>& cursor);
std::optional<Items> items(const QByteArray& answer, const NotionSource& source,
                           const QString& prop, const Window& window);
std::optional<When> when(const QString& start, const std::optional<QString>& end,
                         const std::optional<QString>& zone, const QTimeZone& calendar);
// Folded, trimmed of spaces and tabs, one of the done words.
bool isDoneWord(const QString& name);

} // namespace NotionParse
