#pragma once

#include "Desk/calendar/DateRecognizer.h"
#include "Desk/calendar/EventRules.h"
#include "platform/files/CalendarStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

// A calendar new events may go to.
struct CalChoice
{
    QString id;
    QString title; // its title, " · " and its account

    bool operator==(const CalChoice&) const = default;
};

// What the photo window uses; the app fills it with the real ones.
struct PhotoEventsServices
{
    std::function<std::unique_ptr<CalendarStore>()> openStore;
    // Reads the text lines of an image or a PDF's first page away from the
    // GUI thread and hands them back on it; none when the file gives no image.
    std::function<void(const QString& path, std::function<void(std::optional<QStringList>)> done)>
        readLines;
    std::function<std::unique_ptr<DateRecognizer>()> dates; // today's
    QTimeZone zone;
};

// The drafts of one photo and their way into a calendar.
class PhotoEventsModel : public QObject
{
    Q_OBJECT
public:
    enum class Phase { reading, ready, empty, adding, added, failed };

    explicit PhotoEventsModel(PhotoEventsServices services, QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    // What `added` and `failed` say.
    const QString& phaseText() const { return m_phaseText; }
    QList<EventDraft>& drafts() { return m_drafts; }
    const QList<CalChoice>& calendars() const { return m_calendars; }
    const QString& calendarID() const { return m_calendarID; }
    void setCalendarID(const QString& id) { m_calendarID = id; }
    const QString& name() const { return m_name; }
    // The ticked drafts.
    int count() const;

    // Reads a file into drafts; a second file replaces the first one's.
    void read(const QString& path);
    void loadCalendars();
    // Writes the ticked drafts, leaving out those already in the calendar.
    void add();

signals:
    void changed();

private:
    void fail(const QString& text);

    PhotoEventsServices m_services;
    std::unique_ptr<CalendarStore> m_store;
    Phase m_phase = Phase::reading;
    QString m_phaseText;
    QList<EventDraft> m_drafts;
    QList<CalChoice> m_calendars;
    QString m_calendarID;
    QString m_name;
    quint64 m_reading = 0; // the read whose lines are still wanted
};
