#pragma once

#include "Desk/DeskEvent.h"
#include "Desk/calendar/DeskCalendar.h"
#include "base/WorkQueue.h"
#include "platform/files/CalendarStore.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Defaults;
class SessionEvents;
class StrictTimer;
class TimeEvents;

// Where the calendar model's store, time and wakes come from; shared() uses
// the real ones.
struct CalendarServices
{
    // Opens the event store: once with the model, again when access is first granted.
    std::function<std::unique_ptr<CalendarStore>()> openStore;
    WorkQueue& queue;
    StrictTimer& timer; // the one boundary timer
    Defaults& settings;
    TimeEvents* time = nullptr;               // day, clock and zone changes; none in tests
    SessionEvents* session = nullptr;         // wake from sleep; none in tests
    std::function<QDateTime()> now;           // empty: the wall clock
    std::function<QTimeZone()> zone;          // empty: the system zone
    std::function<bool(const QUrl&)> openUrl; // empty: the desktop's opener
    // A reload reads the store on a worker thread, so that no file can hold
    // the interface up; a store in memory may be read in place instead.
    bool readInPlace = false;
    // Runs on the worker before each read; a test holds the read there.
    std::function<void()> beforeRead;
};

// The Desk's one view of the user's calendar: the events of today and
// tomorrow from the calendars the user did not hide, in agenda order, and the
// boundary clock that refreshes it at every meeting boundary and at midnight.
class CalendarModel : public QObject
{
    Q_OBJECT
public:
    enum class Access { notAsked, granted, writeOnly, denied, restricted };
    // The store's raw status: 0 notAsked, 1 restricted, 2 denied, 3 granted,
    // 4 writeOnly, any other denied.
    static Access accessOf(int raw);
    static QString toRaw(Access access);

    static CalendarModel& shared();
    explicit CalendarModel(const CalendarServices& services, QObject* parent = nullptr);
    ~CalendarModel() override;

    Access access() const { return m_access; }
    bool enabled() const { return m_enabled; }
    const QList<DeskEvent>& events() const { return m_events; }
    const QList<DeskCalendar>& calendars() const { return m_calendars; }
    const QSet<QString>& hidden() const { return m_hidden; }
    QDateTime stamp() const { return m_stamp; }
    // The zone of day boundaries and of the times views format.
    QTimeZone calendar() const { return m_calendar; }
    // The App Nap guard: Linux has no activity to take, only its state is kept.
    bool napHeld() const { return m_napHeld; }
    // A reload's read is under way; the last list stays until it lands.
    bool loading() const { return m_reading; }

    // Loads the settings and the access; reloads when on and granted. Safe to repeat.
    void start();
    // Turns the calendar on; asks for access when it was never asked.
    void enable();
    // Turns it off and clears what it showed.
    void disable();
    void setShown(const QString& calendarID, bool shown);
    // Reads the calendars and the two days' events again, then ticks once
    // the list is taken; a reload that a newer one overtakes is dropped.
    void reload();

    // The agenda item with that id: a calendar event, else a Notion item.
    std::optional<DeskEvent> event(const QString& id) const;
    // What the notch's chip shows at `at`, over the calendar's events (while
    // on and granted) and the Notion items.
    std::optional<DeskEvent> chipEvent(const QDateTime& at) const;

    static std::optional<DeskEvent> desk(const CalendarStore::Event& event);
    // A colour file's "#RRGGBB" or "#RRGGBBAA" as sRGB components.
    static std::optional<DeskRGB> rgb(const std::optional<QString>& color);
    // The first wall-clock wake after `after`: the earliest boundary of a
    // timed event (T−10, T−7, T−2, start, end) more than 0.5 s ahead, else the
    // coming midnight of `zone`.
    static QDateTime nextWake(const QList<DeskEvent>& events, const QDateTime& after,
                              const QTimeZone& zone);

    // Shows the event's calendar folder, else the store's folder.
    void openInCalendar(const std::optional<DeskEvent>& event);
    // Shows the store's folder, where calendars are given and taken away.
    void openPrivacySettings();

    std::function<void()> onChange;                  // the single change listener
    std::vector<std::function<void()>> alsoOnChange; // appended, never removed
    // The Notion agenda's items; empty until the Notion model points it at its own.
    std::function<QList<DeskEvent>()> notionItems;

signals:
    void accessChanged();
    void enabledChanged();
    void eventsChanged();
    void calendarsChanged();
    void hiddenChanged();
    void stampChanged();

private:
    // What one read of the store gives.
    struct Loaded
    {
        QList<DeskCalendar> calendars;
        QList<DeskEvent> events;
    };
    static Loaded load(CalendarStore& store, const QSet<QString>& hidden, const QDateTime& now,
                       const QTimeZone& zone, const std::optional<QString>& me);

    void setAccess(Access access);
    void setEnabled(bool enabled);
    void setEvents(const QList<DeskEvent>& events);
    void setCalendars(const QList<DeskCalendar>& calendars);
    void setHidden(const QSet<QString>& hidden);
    void setStamp(const QDateTime& stamp);

    void readAccess();
    void turnOn();
    void replaceStore();
    void loadEvents();
    void loaded(quint64 generation, const Loaded& read);
    QDateTime now() const { return m_now(); }

    // The boundary clock (CalendarModelClock.cpp).
    void observe();
    void tick();
    void arm();
    void fired();
    void soon();
    void changed();
    void setNap(bool held);

    std::function<std::unique_ptr<CalendarStore>()> m_openStore;
    WorkQueue* m_queue;
    StrictTimer* m_timer;
    Defaults* m_settings;
    TimeEvents* m_time;
    SessionEvents* m_session;
    std::function<QDateTime()> m_now;
    std::function<QTimeZone()> m_zone;
    std::function<bool(const QUrl&)> m_openUrl;
    bool m_readInPlace = false;
    std::function<void()> m_beforeRead;

    Access m_access = Access::notAsked;
    bool m_enabled = false;
    QList<DeskEvent> m_events;
    QList<DeskCalendar> m_calendars;
    QSet<QString> m_hidden;
    QDateTime m_stamp;
    std::unique_ptr<CalendarStore> m_store;
    std::unique_ptr<CalendarStore> m_retired; // a replaced store that a read still uses
    quint64 m_generation = 0;                 // bumped by every reload, disable and access loss
    bool m_reading = false;
    bool m_again = false;               // a reload came while reading: read once more when it lands
    std::optional<QDateTime> m_planned; // the boundary the timer is armed for
    bool m_napHeld = false;
    bool m_observing = false;
    bool m_reloadPending = false;
    WorkItem m_reload; // the debounced reload; the queue runs it only while held
    QTimeZone m_calendar;
};
