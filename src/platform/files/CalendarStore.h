#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The user's calendars and their events. The system store is a folder of
// iCalendar files: a calendar is a folder of them, right under the root or
// inside an account's folder. It is read only, except by requestAccess(),
// which creates it, and by the events it is given to save. events() and
// calendars() may be called from any thread.
class CalendarStore : public QObject
{
    Q_OBJECT
public:
    // The authorisation values a store reports, as raw numbers.
    enum Status : int {
        notDetermined = 0,
        restricted = 1,
        denied = 2,
        fullAccess = 3,
        writeOnly = 4,
    };

    struct Calendar
    {
        QString id;     // "<calendar>" or "<account>/<calendar>"
        QString title;  // its display name, else its folder's name
        QString source; // the account's folder; empty for a calendar right under the root
        std::optional<QString> color; // the colour text as written, unchecked

        bool operator==(const Calendar&) const = default;
    };

    struct Attendee
    {
        QString name;    // its common name; empty when it gives none
        QString address; // the mailto address, scheme dropped
        bool currentUser = false;

        bool operator==(const Attendee&) const = default;
    };

    // One occurrence.
    struct Event
    {
        QString eventID; // the same for every occurrence of one item
        QString calendarID;
        QString calendarTitle;
        std::optional<QString> calendarColor;
        QString title;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
        std::optional<QString> url;
        QString location;
        QString notes;
        QList<Attendee> attendees;

        bool operator==(const Event&) const = default;
    };

    // An event to write into a calendar.
    struct NewEvent
    {
        QString calendarID;
        QString title;
        QDateTime start;
        QDateTime end; // an all-day event ends with the day after its last one
        bool allDay = false;
        QString location; // empty: none
    };

    // Writes a whole file or nothing; false when it could not.
    using Writer = std::function<bool(const QString& path, const QByteArray& bytes)>;

    // The folder store rooted at `calendars/` of the data folder.
    static std::unique_ptr<CalendarStore> createSystem();
    static QString systemRoot();
    // The folder store at `root`; `readable` decides whether a folder may be
    // listed (the system's permission check unless given); `writer` places
    // the files of new events (SafeFile::write unless given).
    static std::unique_ptr<CalendarStore>
    openFolder(const QString& root, std::function<bool(const QString&)> readable = {},
               Writer writer = {});

    // A raw Status value.
    virtual int status() const = 0;
    // Asks for full access; true when it was granted.
    virtual bool requestAccess() = 0;
    // Every calendar, in the store's order.
    virtual QList<Calendar> calendars() = 0;
    // The occurrences of the given calendars that overlap [from, to), in the
    // store's order; floating times are read in `floating`.
    virtual QList<Event> events(const QStringList& calendarIDs, const QDateTime& from,
                                const QDateTime& to, const QTimeZone& floating) = 0;
    // Keeps `event` to be written; with `commit`, writes everything kept at
    // once. False, with error() saying why, when it cannot be kept or written.
    virtual bool save(const NewEvent& event, bool commit);
    // Writes every kept event, each in its own file; on a failure the files
    // already written are removed again and nothing stays kept.
    virtual bool commit();
    // Drops every kept event.
    virtual void reset() {}
    // Why the last save or commit failed.
    virtual QString error() const { return {}; }
    // Where a person finds that calendar (the whole store for an empty id);
    // none when it is not there.
    virtual std::optional<QUrl> location(const QString& calendarID) const = 0;
    // Ends a read under way at its next file or rule, from any thread; later
    // reads find nothing and the store stops watching. For a store left behind.
    virtual void stop() {}

signals:
    // Something in the store may have changed.
    void changed();

protected:
    explicit CalendarStore(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
