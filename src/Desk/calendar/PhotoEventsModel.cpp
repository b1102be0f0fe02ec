#include "Desk/calendar/PhotoEventsModel.h"

#include <QFileInfo>

#include <algorithm>

PhotoEventsModel::PhotoEventsModel(PhotoEventsServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_store(m_services.openStore())
{}

int PhotoEventsModel::count() const
{
    return int(std::count_if(m_drafts.begin(), m_drafts.end(),
                             [](const EventDraft& d) { return d.include; }));
}

void PhotoEventsModel::read(const QString& path)
{
    m_phase = Phase::reading;
    m_phaseText.clear();
    m_drafts.clear();
    m_name = QFileInfo(path).fileName();
    emit changed();
    const quint64 reading = ++m_reading;
    m_services.readLines(path, [this, reading](std::optional<QStringList> lines) {
        if (reading != m_reading)
            return; // a later file took its place
        if (!lines) {
            // a file that could not be read is not one without a date
            fail(QStringLiteral("This file could not be read."));
            return;
        }
        m_drafts = EventRules::drafts(*lines, m_services.zone, *m_services.dates());
        loadCalendars();
        m_phase = m_drafts.isEmpty() ? Phase::empty : Phase::ready;
        emit changed();
    });
}

void PhotoEventsModel::loadCalendars()
{
    const int status = m_store->status();
    if (status != CalendarStore::fullAccess && status != CalendarStore::writeOnly)
        return;
    m_calendars.clear();
    for (const CalendarStore::Calendar& c : m_store->calendars())
        m_calendars.append({c.id, c.title + QStringLiteral(" · ") + c.source});
    const bool kept = std::any_of(m_calendars.begin(), m_calendars.end(),
                                  [&](const CalChoice& c) { return c.id == m_calendarID; });
    if (!kept)
        m_calendarID = m_calendars.isEmpty() ? QString() : m_calendars.first().id;
    emit changed();
}

void PhotoEventsModel::add()
{
    m_phase = Phase::adding;
    emit changed();
    if (m_store->status() == CalendarStore::notDetermined) {
        // no calendar folder yet: make it, then read it afresh
        m_store->requestAccess();
        m_store = m_services.openStore();
        loadCalendars();
    }
    const int status = m_store->status();
    if (status != CalendarStore::fullAccess && status != CalendarStore::writeOnly) {
        const std::optional<QUrl> folder = m_store->location({});
        fail(QStringLiteral("Ombry can't write to your calendar. Check that it may use the "
                            "folder %1.")
                 .arg(folder ? folder->toLocalFile() : CalendarStore::systemRoot()));
        return;
    }
    const auto target = std::find_if(m_calendars.begin(), m_calendars.end(),
                                     [&](const CalChoice& c) { return c.id == m_calendarID; });
    if (target == m_calendars.end()) {
        fail(QStringLiteral("No calendar to write to."));
        return;
    }
    QString title;
    for (const CalendarStore::Calendar& c : m_store->calendars())
        if (c.id == m_calendarID)
            title = c.title;

    int added = 0;
    int there = 0;
    for (const EventDraft& d : std::as_const(m_drafts)) {
        if (!d.include)
            continue;
        const QDateTime end = d.allDay ? d.start : d.start.addSecs(qint64(d.minutes) * 60);
        if (status == CalendarStore::fullAccess) {
            const QList<CalendarStore::Event> near = m_store->events(
                {m_calendarID}, d.start.addSecs(-60), d.start.addSecs(60), m_services.zone);
            if (std::any_of(near.begin(), near.end(),
                            [&](const CalendarStore::Event& e) { return e.title == d.title; })) {
                ++there;
                continue;
            }
        }
        const CalendarStore::NewEvent event{.calendarID = m_calendarID,
                                            .title = d.title,
                                            .start = d.start,
                                            .end = end,
                                            .allDay = d.allDay,
                                            .location = d.location};
        if (!m_store->save(event, false)) {
            m_store->reset();
            fail(QStringLiteral("The calendar refused it: ") + m_store->error());
            return;
        }
        ++added;
    }
    if (!m_store->commit()) {
        // whatever the commit placed is gone again, so Add may be pressed again
        m_store->reset();
        fail(QStringLiteral("The calendar refused it: ") + m_store->error());
        return;
    }
    QString text = added == 1 ? QStringLiteral("1 event added to ")
                              : QString::number(added) + QStringLiteral(" events added to ");
    text += title;
    if (there == 1)
        text += QStringLiteral(" · 1 was already there");
    else if (there > 1)
        text += QStringLiteral(" · %1 were already there").arg(there);
    m_phase = Phase::added;
    m_phaseText = text;
    emit changed();
}

void PhotoEventsModel::fail(const QString& text)
{
    m_phase = Phase::failed;
    m_phaseText = text;
    emit changed();
}
