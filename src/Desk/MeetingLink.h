#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A meeting's join link and the name of the service it joins.
struct MeetingLink
{
    QUrl url;        // as found, with the scheme the finder added to a bare address
    QString service; // a name of the service table: "Zoom", "Google Meet", ...

    bool operator==(const MeetingLink&) const = default;

    // The link of an event: its own address when that joins a service, else
    // the first joining link of the location, else of the notes.
    static std::optional<MeetingLink> find(const std::optional<QUrl>& url, const QString& location,
                                           const QString& notes);
    // Every link of the text, in text order. A bare host followed by a path
    // reads as http.
    static QList<QUrl> links(const QString& text);
    // The meeting service an http(s) address with a path joins, or none.
    static std::optional<QString> serviceOf(const QUrl& url);

    // "MeetingLink(url: <address>, service: "<name>")", or "nil" for none.
    static QString text(const std::optional<MeetingLink>& link);
};
