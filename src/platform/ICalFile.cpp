#include "platform/ICalFile.h"

#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <vector>

namespace ICalFile {
namespace {

constexpr int kMaxSteps = 100'000; // occurrences one rule may generate before the span ends

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree
{
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// Where a wall time is read.
struct Zone
{
    enum class Kind { floating, utc, ical, named };
    Kind kind = Kind::floating;
    icaltimezone* ical = nullptr; // the file's VTIMEZONE, owned by the calendar
    QTimeZone named;
};

// A wall time with the instant it names.
struct When
{
    icaltimetype wall;
    QDateTime at; // UTC
};

// How long each occurrence lasts: whole days for an all-day item, else seconds.
struct Length
{
    qint64 days = 0;
    qint64 seconds = 0;
};

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QDate dateOf(const icaltimetype& t)
{
    return QDate(t.year, t.month, t.day);
}

// The occurrences a RECURRENCE-ID item or an EXDATE stands for: exact
// instants, or whole days when it names a date.
struct Excluded
{
    QSet<qint64> instants; // ms since the epoch
    QSet<QDate> days;      // wall dates

    bool contains(const When& w) const
    {
        return instants.contains(w.at.toMSecsSinceEpoch()) || days.contains(dateOf(w.wall));
    }
    void add(const When& w)
    {
        if (w.wall.is_date)
            days.insert(dateOf(w.wall));
        else
            instants.insert(w.at.toMSecsSinceEpoch());
    }
};

using TimeGetter = icaltimetype (*)(const icalproperty*);

icaltimetype rdateTime(const icalproperty* p)
{
    const icaldatetimeperiodtype v = icalproperty_get_rdate(p);
    return icaltime_is_null_time(v.time) ? v.period.start : v.time;
}

QString uidOf(icalcomponent* event, const QString& fallback)
{
    const QString uid = text(icalcomponent_get_uid(event));
    return uid.isEmpty() ? fallback : uid;
}

// One parsed VCALENDAR read against the span. The first fault found is kept,
// and a file with a fault gives no events.
class Reader
{
public:
    Reader(icalcomponent* calendar, const QString& fallbackID, const Span& span)
        : m_calendar(calendar)
        , m_fallbackID(fallbackID)
        , m_span(span)
    {}

    Read read()
    {
        std::vector<icalcomponent*> masters;
        std::vector<icalcomponent*> overrides;
        for (icalcomponent* c =
                 icalcomponent_get_first_component(m_calendar, ICAL_VEVENT_COMPONENT);
             c; c = icalcomponent_get_next_component(m_calendar, ICAL_VEVENT_COMPONENT)) {
            const bool moved = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
            (moved ? overrides : masters).push_back(c);
        }
        QHash<QString, Excluded> replaced; // by UID
        for (icalcomponent* c : overrides)
            if (const std::optional<When> rid = timeOf(c, ICAL_RECURRENCEID_PROPERTY))
                replaced[uidOf(c, m_fallbackID)].add(*rid);
        for (icalcomponent* c : masters)
            readItem(c, replaced.value(uidOf(c, m_fallbackID)), true);
        for (icalcomponent* c : overrides)
            readItem(c, {}, false);
        if (!m_error.isEmpty())
            return {.error = m_error};
        return {.ok = true, .events = std::move(m_events)};
    }

private:
    void fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

    // A DATE is all-day and a "Z" time UTC; else the TZID, looked up in the
    // file first and then in the system's zone database, or floating without one.
    Zone zoneOf(icalproperty* p, const icaltimetype& t)
    {
        if (t.is_date)
            return {};
        if (icaltime_is_utc(t))
            return {.kind = Zone::Kind::utc};
        icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        const char* id = tzid ? icalparameter_get_tzid(tzid) : nullptr;
        if (!id || !*id)
            return {};
        if (icaltimezone* zone = icalcomponent_get_timezone(m_calendar, id))
            return {.kind = Zone::Kind::ical, .ical = zone};
        const QTimeZone named{QByteArray(id)};
        if (named.isValid())
            return {.kind = Zone::Kind::named, .named = named};
        fail(QStringLiteral("unknown time zone \"%1\"").arg(text(id)));
        return {};
    }

    QDateTime instant(const icaltimetype& wall, const Zone& zone) const
    {
        const QDate date = dateOf(wall);
        if (wall.is_date)
            return date.startOfDay(m_span.floating).toUTC();
        const QTime time(wall.hour, wall.minute, wall.second);
        switch (zone.kind) {
        case Zone::Kind::utc:
            return QDateTime(date, time, QTimeZone::utc());
        case Zone::Kind::ical: {
            icaltimetype local = wall;
            local.zone = nullptr;
            return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(local, zone.ical),
                                                 QTimeZone::utc());
        }
        case Zone::Kind::named:
            return QDateTime(date, time, zone.named).toUTC();
        case Zone::Kind::floating:
            break;
        }
        return QDateTime(date, time, m_span.floating).toUTC();
    }

    std::optional<When> timeOf(icalcomponent* event, icalproperty_kind kind)
    {
        icalproperty* p = icalcomponent_get_first_property(event, kind);
        if (!p)
            return std::nullopt;
        const icaltimetype wall = kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p)
                                  : kind == ICAL_DTEND_PROPERTY ? icalproperty_get_dtend(p)
                                                                : icalproperty_get_recurrenceid(p);
        if (icaltime_is_null_time(wall) || !icaltime_is_valid_time(wall))
            return std::nullopt;
        return When{wall, instant(wall, zoneOf(p, wall))};
    }

    // Every value of a multi-valued time property (EXDATE, RDATE), each in its zone.
    std::vector<When> valuesOf(icalcomponent* event, icalproperty_kind kind, TimeGetter get)
    {
        std::vector<When> values;
        for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
             p = icalcomponent_get_next_property(event, kind)) {
            const icaltimetype wall = get(p);
            if (!icaltime_is_null_time(wall))
                values.push_back({wall, instant(wall, zoneOf(p, wall))});
        }
        return values;
    }

    Length lengthOf(icalcomponent* event, const When& start)
    {
        const bool allDay = start.wall.is_date;
        if (const std::optional<When> end = timeOf(event, ICAL_DTEND_PROPERTY)) {
            if (allDay)
                return {.days = std::max<qint64>(dateOf(start.wall).daysTo(dateOf(end->wall)), 0)};
            return {.seconds = std::max<qint64>(start.at.secsTo(end->at), 0)};
        }
        if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const qint64 seconds = icaldurationtype_as_int(icalproperty_get_duration(p));
            if (allDay)
                return {.days = std::max<qint64>(seconds / 86'400, 0)};
            return {.seconds = std::max<qint64>(seconds, 0)};
        }
        // RFC 5545: a DATE lasts one day, a DATE-TIME no time at all
        return allDay ? Length{.days = 1} : Length{};
    }

    QDateTime endOf(const When& start, const Length& length) const
    {
        if (start.wall.is_date)
            return dateOf(start.wall).addDays(length.days).startOfDay(m_span.floating).toUTC();
        return start.at.addSecs(length.seconds);
    }

    bool overlaps(const When& start, const Length& length) const
    {
        // an item of no length counts at its start
        const QDateTime end = endOf(start, length);
        return start.at < m_span.to && (end > m_span.from || start.at >= m_span.from);
    }

    // The starts of an item inside the span: DTSTART, and for a master the
    // rule's and the RDATEs', less the EXDATEs and those a RECURRENCE-ID
    // item replaces.
    void readItem(icalcomponent* event, const Excluded& replaced, bool master)
    {
        const std::optional<When> start = timeOf(event, ICAL_DTSTART_PROPERTY);
        if (!start) {
            fail(QStringLiteral("an event without a start"));
            return;
        }
        const Length length = lengthOf(event, *start);
        if (!master) {
            if (overlaps(*start, length))
                add(event, *start, length);
            return;
        }
        Excluded excluded = replaced;
        for (const When& ex : valuesOf(event, ICAL_EXDATE_PROPERTY, icalproperty_get_exdate))
            excluded.add(ex);
        QSet<qint64> seen;
        const auto consider = [&](const When& w) {
            if (excluded.contains(w) || seen.contains(w.at.toMSecsSinceEpoch()))
                return;
            seen.insert(w.at.toMSecsSinceEpoch());
            if (overlaps(w, length))
                add(event, w, length);
        };
        consider(*start);
        const Zone zone =
            zoneOf(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY), start->wall);
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const Iterator it(icalrecur_iterator_new(icalproperty_get_rrule(p), start->wall));
            for (int step = 0; it && step < kMaxSteps; ++step) {
                icaltimetype wall = icalrecur_iterator_next(it.get());
                if (icaltime_is_null_time(wall))
                    break;
                wall.is_date = start->wall.is_date;
                const When w{wall, instant(wall, zone)};
                if (w.at >= m_span.to)
                    break;
                consider(w);
            }
        }
        for (const When& r : valuesOf(event, ICAL_RDATE_PROPERTY, rdateTime))
            consider(r);
    }

    void add(icalcomponent* event, const When& start, const Length& length)
    {
        CalendarStore::Event e;
        e.eventID = uidOf(event, m_fallbackID);
        e.title = text(icalcomponent_get_summary(event));
        e.start = start.at;
        e.end = endOf(start, length);
        e.allDay = start.wall.is_date;
        if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
            if (const QString url = text(icalproperty_get_url(p)); !url.isEmpty())
                e.url = url;
        e.location = text(icalcomponent_get_location(event));
        e.notes = text(icalcomponent_get_description(event));
        e.attendees = attendeesOf(event);
        m_events.append(std::move(e));
    }

    QList<CalendarStore::Attendee> attendeesOf(icalcomponent* event) const
    {
        QList<CalendarStore::Attendee> attendees;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
            CalendarStore::Attendee a;
            a.address = text(icalproperty_get_attendee(p));
            if (a.address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
                a.address = a.address.mid(7);
            if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
                a.name = text(icalparameter_get_cn(cn));
            a.currentUser =
                !m_span.user.isEmpty() && a.address.compare(m_span.user, Qt::CaseInsensitive) == 0;
            attendees.append(a);
        }
        return attendees;
    }

    icalcomponent* m_calendar;
    QString m_fallbackID;
    const Span& m_span;
    QString m_error; // the first fault; empty while none
    QList<CalendarStore::Event> m_events;
};

} // namespace

Read read(const QByteArray& text, const QString& fallbackID, const Span& span)
{
    static const bool quiet = [] {
        // a bad file is reported, never a reason to stop the program
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)quiet;
    const Component calendar(icalparser_parse_string(text.constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return {.error = QStringLiteral("not an iCalendar file")};
    return Reader(calendar.get(), fallbackID, span).read();
}

} // namespace ICalFile
