#pragma once

#include "platform/files/CalendarStore.h"

#include <QSet>

#include <functional>
#include <memory>

// An event store in memory. Every store a test opens over one State shares
// it, as re-opened stores share the same files.
class FakeCalendarStore final : public CalendarStore
{
public:
    struct State
    {
        int status = fullAccess;
        bool grant = true; // what a request for access answers from notDetermined
        QList<Calendar> calendars;
        QList<Event> events; // occurrences, each with its calendarID
        int opened = 0;      // stores made over this state
        int requests = 0;
        int eventReads = 0;
        QStringList lastAsked; // the calendars of the last read
        QList<FakeCalendarStore*> open;
        std::function<void()> reading; // runs in each read of events, on the reader's thread
    };

    // A factory for CalendarServices::openStore.
    static std::function<std::unique_ptr<CalendarStore>()> opener(std::shared_ptr<State> state)
    {
        return [state] { return std::make_unique<FakeCalendarStore>(state); };
    }

    explicit FakeCalendarStore(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
        ++m_state->opened;
        m_state->open.append(this);
    }
    ~FakeCalendarStore() override { m_state->open.removeAll(this); }

    int status() const override { return m_state->status; }
    bool requestAccess() override
    {
        ++m_state->requests;
        if (m_state->status == notDetermined)
            m_state->status = m_state->grant ? fullAccess : denied;
        return m_state->status == fullAccess;
    }
    QList<Calendar> calendars() override { return m_state->calendars; }
    QList<Event> events(const QStringList& ids, const QDateTime& from, const QDateTime& to,
                        const QTimeZone&) override
    {
        ++m_state->eventReads;
        m_state->lastAsked = ids;
        if (m_state->reading)
            m_state->reading();
        const QSet<QString> wanted(ids.begin(), ids.end());
        QList<Event> out;
        for (const Event& e : m_state->events)
            if (wanted.contains(e.calendarID) && e.start < to && e.end > from)
                out.append(e);
        return out;
    }
    std::optional<QUrl> location(const QString& id) const override
    {
        return QUrl(QStringLiteral("file:///store/") + id);
    }

    // Tells every store open over the state that something changed.
    static void push(const State& state)
    {
        for (FakeCalendarStore* s : state.open)
            emit s->changed();
    }

private:
    std::shared_ptr<State> m_state;
};
