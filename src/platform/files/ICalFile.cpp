#include "platform/files/ICalFile.h"

#include "platform/files/ICalRules.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <limits>
#include <optional>
#include <vector>

namespace ICalFile {
namespace {

// A rule's budgets, in steps: days or occurrences of our own walk, and calls
// of libical's or periods it crosses, each of which costs it far more.
constexpr int kMaxSteps = 1'000'000;
constexpr int kMaxCalls = 100'000;
constexpr qint64 kRuleMs = 3'000;        // the wall-time guard of one rule, past its steps
constexpr qint64 kJudgeDays = 4'000'000; // days the rules of one file may be judged over
constexpr int kMarginDays = 2;           // a rule's zone may be a day either side of the span's
constexpr int kMostLines = 10; // items or rules left out that one parse or read names one by one
// libical expands a time zone's changes from each observance's start up to
// the latest year it is asked for, and no further than this one
constexpr int kZoneLastYear = 2582;
constexpr int kZoneChanges = 2'000;    // changes one observance may bring
constexpr qint64 kZoneSteps = 100'000; // steps the zones of one file may be judged in
constexpr int kValuesPerLine = 100;    // libical keeps only the first 500 of one EXDATE or RDATE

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
    icaltimezone* ical = nullptr; // a copy of the file's VTIMEZONE, owned by the parsed file
    QTimeZone named;
};

// A wall time as written, with its zone.
struct Time
{
    icaltimetype wall;
    Zone zone;
};

// A wall time with the instant it names in one read.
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

struct Attendee
{
    QByteArray name; // its common name
    QByteArray address;
};

struct RuleLine
{
    QByteArray value; // the RRULE as written, for libical and for the log
    ICalRules::Rule rule;
};

// One VEVENT, digested; texts kept as UTF-8 until an occurrence is read.
struct Item
{
    QString uid;
    QByteArray title, location, notes, url;
    std::vector<Attendee> attendees;
    Time start;
    std::optional<Time> end;
    std::optional<qint64> duration; // s
    std::optional<Time> moved;      // a RECURRENCE-ID item: the occurrence it replaces
    bool master = true;
    std::vector<Time> exdates, rdates, replaced; // replaced: the RECURRENCE-IDs of its overrides
    std::vector<RuleLine> rules;
    qint64 firstDay = 0; // the wall days it covers, as Julian days, for one that never repeats
    qint64 lastDay = 0;
};

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QByteArray bytes(const char* s)
{
    return s ? QByteArray(s) : QByteArray();
}

QDate dateOf(const icaltimetype& t)
{
    return QDate(t.year, t.month, t.day);
}

int secondOf(const icaltimetype& t)
{
    return t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second;
}

qint64 floatingSeconds(const QDate& day, int second)
{
    return day.toJulianDay() * 86'400 + second;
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

// What a rule libical cannot hold is renamed to before libical reads it.
constexpr char kWideRule[] = "X-OMBRY-WIDE-RRULE";

// Whether the content line at `at` is a property of that name.
bool isProperty(const QByteArray& text, qsizetype at, QByteArrayView name)
{
    const qsizetype next = at + name.size();
    return next < text.size() &&
           QByteArrayView(text).sliced(at, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
           (text[next] == ';' || text[next] == ':');
}

// One content line with its folds undone and its line end dropped.
QByteArray unfolded(QByteArrayView line)
{
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
                ++i;
            if (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t'))
                ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Where a content line's value begins: after its first colon outside quotes.
qsizetype valueStart(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i + 1;
    }
    return -1;
}

// A list of dates as lines of at most kValuesPerLine values, each with the
// name and parameters of the first.
QByteArray splitList(const QByteArray& line)
{
    const qsizetype colon = valueStart(line) - 1;
    if (colon < 0)
        return line + "\r\n";
    const QByteArray head = line.left(colon + 1);
    const QList<QByteArray> values = line.mid(colon + 1).split(',');
    QByteArray out;
    for (qsizetype i = 0; i < values.size(); i += kValuesPerLine)
        out += head + values.mid(i, kValuesPerLine).join(',') + "\r\n";
    return out;
}

// The line rewritten as libical must read it, or empty when it reads it right.
QByteArray rewritten(const QByteArray& text, qsizetype at, qsizetype end)
{
    // libical keeps the first 500 values of one EXDATE or RDATE line and
    // drops the rest without a word, so a cancelled occurrence would show
    if (isProperty(text, at, "EXDATE") || isProperty(text, at, "RDATE")) {
        const QByteArray line = unfolded(QByteArrayView(text).sliced(at, end - at));
        return line.count(',') >= kValuesPerLine ? splitList(line) : QByteArray();
    }
    // a rule whose INTERVAL libical cannot hold is left for our own reading
    if (isProperty(text, at, "RRULE")) {
        const QByteArray line = unfolded(QByteArrayView(text).sliced(at, end - at));
        if (!ICalRules::intervalFits(line.mid(valueStart(line))))
            return kWideRule + line.mid(5) + "\r\n";
    }
    return {};
}

// The text with what libical would misread rewritten, line by line.
QByteArray prepared(const QByteArray& text)
{
    QByteArray out;
    qsizetype copied = 0; // the text before this is in `out`
    for (qsizetype at = 0; at < text.size();) {
        // a content line runs to a line end that no space or tab continues
        qsizetype end = at;
        for (;;) {
            end = text.indexOf('\n', end);
            if (end < 0) {
                end = text.size();
                break;
            }
            ++end;
            if (end >= text.size() || (text[end] != ' ' && text[end] != '\t'))
                break;
        }
        if (const QByteArray line = rewritten(text, at, end); !line.isEmpty()) {
            out += QByteArrayView(text).sliced(copied, at - copied);
            out += line;
            copied = end;
        }
        at = end;
    }
    if (copied == 0)
        return text;
    out += QByteArrayView(text).sliced(copied);
    return out;
}

// The rules of a component that libical was kept from, as written.
std::vector<QByteArray> wideRules(icalcomponent* c)
{
    std::vector<QByteArray> rules;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY))
        if (qstricmp(icalproperty_get_x_name(p), kWideRule) == 0)
            rules.push_back(bytes(icalproperty_get_x(p)));
    return rules;
}

QByteArray tzidOf(icalcomponent* zone)
{
    icalproperty* p = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    return p ? bytes(icalproperty_get_tzid(p)) : QByteArray();
}

// The zones the items of a file name, by their TZID parameters.
QSet<QByteArray> namedZones(const std::vector<icalcomponent*>& events)
{
    QSet<QByteArray> named;
    for (icalcomponent* event : events)
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY))
            if (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                named.insert(bytes(icalparameter_get_tzid(tzid)));
    return named;
}

// Why libical must not read a VTIMEZONE, or empty when it may: libical
// expands every change of a zone up to the year it is asked for, so an
// observance that repeats every minute would hold the reader for good.
// `steps` counts the changes walked for the whole file.
QString zoneFault(icalcomponent* zone, qint64& steps)
{
    for (icalcomponent* o = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(o) != ICAL_XSTANDARD_COMPONENT &&
            icalcomponent_isa(o) != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        icalproperty* start = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
        if (!start)
            continue;
        const icaltimetype first = icalproperty_get_dtstart(start);
        if (const std::vector<QByteArray> wide = wideRules(o); !wide.empty())
            return QStringLiteral("its rule %1 has an INTERVAL larger than 32767")
                .arg(text(wide.front()));
        int changes = icalcomponent_count_properties(o, ICAL_RDATE_PROPERTY) + 1;
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            const QByteArray value = bytes(icalproperty_get_value_as_string(p));
            QString why;
            const std::optional<ICalRules::Rule> rule = ICalRules::parse(value, &why);
            if (!rule)
                return QStringLiteral("its rule %1 cannot be read (%2)").arg(text(value), why);
            if (rule->subDaily())
                return QStringLiteral("its rule %1 changes it more often than daily")
                    .arg(text(value));
            qint64 days = kJudgeDays;
            if (!ICalRules::firstPossible(*rule, dateOf(first), days))
                return QStringLiteral("no day can hold its rule %1").arg(text(value));
            const Iterator it(
                icalrecur_iterator_new(icalrecurrencetype_from_string(value.constData()), first));
            if (!it)
                return QStringLiteral("its rule %1 cannot be walked").arg(text(value));
            for (;;) {
                const icaltimetype at = icalrecur_iterator_next(it.get());
                if (icaltime_is_null_time(at) || at.year > kZoneLastYear)
                    break;
                if (--steps < 0)
                    return QStringLiteral("the file's zones change too often to be judged");
                if (++changes > kZoneChanges)
                    break;
            }
        }
        if (changes > kZoneChanges)
            return QStringLiteral("it changes more than %1 times").arg(kZoneChanges);
    }
    return {};
}

} // namespace

class Parsed
{
public:
    Component zones; // a VCALENDAR of copies of the file's VTIMEZONEs
    std::vector<Item> items;
};

namespace {

// Turns the VEVENTs of a calendar into items, each on its own: one that
// cannot be read is left out with a line, the others stay.
class Digest
{
public:
    // `refused`: the file's zones libical must not read, by TZID, with why.
    Digest(icalcomponent* calendar, const QHash<QByteArray, QString>& refused,
           const QString& fallbackID)
        : m_calendar(calendar)
        , m_refused(refused)
        , m_fallbackID(fallbackID)
    {}

    std::vector<Item> items(const std::vector<icalcomponent*>& events)
    {
        std::vector<Item> items;
        QHash<QString, std::vector<Time>> replaced; // by UID
        for (icalcomponent* event : events) {
            std::optional<Item> item = digest(event);
            if (!item)
                continue;
            if (item->moved)
                replaced[item->uid].push_back(*item->moved);
            items.push_back(std::move(*item));
        }
        for (Item& item : items)
            if (item.master)
                item.replaced = replaced.value(item.uid);
        return items;
    }

    QStringList faults() const
    {
        if (m_more == 0)
            return m_faults;
        return m_faults + QStringList{QStringLiteral("and %1 more left out").arg(m_more)};
    }

private:
    std::optional<Item> digest(icalcomponent* event)
    {
        m_fault.clear();
        Item item;
        const QString uid = text(icalcomponent_get_uid(event));
        item.uid = uid.isEmpty() ? m_fallbackID : uid;
        // libical turns a rule it cannot read into an error note and drops it
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY))
            if (QByteArray(icalproperty_get_xlicerror(p)).contains("RRULE"))
                fault(QStringLiteral("a rule that cannot be read"));
        const std::optional<Time> start = timeOf(event, ICAL_DTSTART_PROPERTY);
        if (!start)
            fault(QStringLiteral("no start"));
        if (!m_fault.isEmpty())
            return leftOut(item);
        item.start = *start;
        item.end = timeOf(event, ICAL_DTEND_PROPERTY);
        if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
            item.duration = icaldurationtype_as_int(icalproperty_get_duration(p));
        item.master = !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (!item.master)
            item.moved = timeOf(event, ICAL_RECURRENCEID_PROPERTY);
        else
            readRepeats(event, item);
        item.title = bytes(icalcomponent_get_summary(event));
        item.location = bytes(icalcomponent_get_location(event));
        item.notes = bytes(icalcomponent_get_description(event));
        if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
            item.url = bytes(icalproperty_get_url(p));
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
            icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
            item.attendees.push_back({.name = cn ? bytes(icalparameter_get_cn(cn)) : QByteArray(),
                                      .address = bytes(icalproperty_get_attendee(p))});
        }
        if (!m_fault.isEmpty())
            return leftOut(item);
        const QDate first = dateOf(item.start.wall);
        const QDate last = item.end        ? dateOf(item.end->wall)
                           : item.duration ? first.addDays(*item.duration / 86'400 + 1)
                                           : first.addDays(1);
        item.firstDay = first.toJulianDay();
        item.lastDay = std::max(last, first).toJulianDay();
        return item;
    }

    void readRepeats(icalcomponent* event, Item& item)
    {
        item.exdates = valuesOf(event, ICAL_EXDATE_PROPERTY, icalproperty_get_exdate);
        item.rdates = valuesOf(event, ICAL_RDATE_PROPERTY, rdateTime);
        for (const QByteArray& value : wideRules(event))
            note(QStringLiteral("left out the rule %1 of %2: an INTERVAL larger than 32767")
                     .arg(text(value), item.uid));
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const QByteArray value = bytes(icalproperty_get_value_as_string(p));
            QString why;
            const std::optional<ICalRules::Rule> rule = ICalRules::parse(value, &why);
            if (!rule) {
                fault(QStringLiteral("the rule %1: %2").arg(text(value), why));
                continue;
            }
            if (rule->subDaily() && item.start.wall.is_date) {
                fault(
                    QStringLiteral("the rule %1 repeats within an all-day event").arg(text(value)));
                continue;
            }
            // a rule no day can ever hold would keep libical scanning for good
            if (!ICalRules::firstPossible(*rule, dateOf(item.start.wall), m_judgeDays)) {
                note(QStringLiteral("left out the rule %1 of %2: %3")
                         .arg(text(value), item.uid,
                              m_judgeDays > 0 ? QStringLiteral("no day can hold it")
                                              : QStringLiteral("too many rules to judge")));
                continue;
            }
            item.rules.push_back({value, *rule});
        }
    }

    std::optional<Item> leftOut(const Item& item)
    {
        note(QStringLiteral("left out the event %1: %2").arg(item.uid, m_fault));
        return std::nullopt;
    }

    void note(const QString& line)
    {
        if (m_faults.size() < kMostLines)
            m_faults << line;
        else
            ++m_more;
    }

    void fault(const QString& why)
    {
        if (m_fault.isEmpty())
            m_fault = why;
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
        if (m_refused.contains(id))
            return refusedZone(id, named);
        if (named.isValid())
            return {.kind = Zone::Kind::named, .named = named};
        fault(QStringLiteral("unknown time zone \"%1\"").arg(text(id)));
        return {};
    }

    // A refused zone's times: in the system's zone of that name, else floating.
    Zone refusedZone(const QByteArray& id, const QTimeZone& named)
    {
        if (!m_toldZones.contains(id)) {
            m_toldZones.insert(id);
            note(QStringLiteral("refused the time zone \"%1\": %2; its times are read %3")
                     .arg(text(id), m_refused.value(id),
                          named.isValid() ? QStringLiteral("in the system's zone of that name")
                                          : QStringLiteral("as floating")));
        }
        if (named.isValid())
            return {.kind = Zone::Kind::named, .named = named};
        return {};
    }

    std::optional<Time> timeOf(icalcomponent* event, icalproperty_kind kind)
    {
        icalproperty* p = icalcomponent_get_first_property(event, kind);
        if (!p)
            return std::nullopt;
        const icaltimetype wall = kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p)
                                  : kind == ICAL_DTEND_PROPERTY ? icalproperty_get_dtend(p)
                                                                : icalproperty_get_recurrenceid(p);
        if (icaltime_is_null_time(wall) || !icaltime_is_valid_time(wall))
            return std::nullopt;
        return Time{wall, zoneOf(p, wall)};
    }

    // Every value of a multi-valued time property (EXDATE, RDATE), each in its zone.
    std::vector<Time> valuesOf(icalcomponent* event, icalproperty_kind kind, TimeGetter get)
    {
        std::vector<Time> values;
        for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
             p = icalcomponent_get_next_property(event, kind)) {
            const icaltimetype wall = get(p);
            if (!icaltime_is_null_time(wall))
                values.push_back({wall, zoneOf(p, wall)});
        }
        return values;
    }

    icalcomponent* m_calendar;
    const QHash<QByteArray, QString>& m_refused;
    QSet<QByteArray> m_toldZones; // the refused zones named in a line
    QString m_fallbackID;
    QString m_fault; // the first fault of the item being digested
    QStringList m_faults;
    int m_more = 0; // faults past the named ones
    qint64 m_judgeDays = kJudgeDays;
};

// One parsed file read against a span.
class Expander
{
public:
    Expander(const Parsed& file, const Span& span, const Limits& limits)
        : m_file(file)
        , m_span(span)
        , m_limits(limits)
        , m_first(span.from.toTimeZone(span.floating).date())
        , m_last(span.to.toTimeZone(span.floating).date())
    {}

    Read run()
    {
        for (const Item& item : m_file.items) {
            if (stopped())
                break;
            if (near(item))
                item.master ? readMaster(item) : readMoved(item);
        }
        if (m_more > 0)
            m_faults << QStringLiteral("and %1 more left out").arg(m_more);
        return {.events = std::move(m_events), .faults = std::move(m_faults), .stopped = m_stopped};
    }

private:
    enum class Walk { done, overBudget, unwalkable };

    bool stopped()
    {
        if (!m_stopped && m_limits.stop && m_limits.stop->load(std::memory_order_relaxed))
            m_stopped = true;
        return m_stopped;
    }

    // Whether an item may reach the span, told by its wall days alone: most
    // of a large file is far from today.
    bool near(const Item& item) const
    {
        if (!item.rules.empty() || !item.rdates.empty())
            return true;
        return item.firstDay <= m_last.toJulianDay() + kMarginDays &&
               item.lastDay >= m_first.toJulianDay() - kMarginDays;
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

    When when(const Time& t) const { return {t.wall, instant(t.wall, t.zone)}; }

    Length lengthOf(const Item& item, const When& start) const
    {
        const bool allDay = start.wall.is_date;
        if (item.end) {
            if (allDay)
                return {.days =
                            std::max<qint64>(dateOf(start.wall).daysTo(dateOf(item.end->wall)), 0)};
            return {.seconds = std::max<qint64>(start.at.secsTo(when(*item.end).at), 0)};
        }
        if (item.duration) {
            if (allDay)
                return {.days = std::max<qint64>(*item.duration / 86'400, 0)};
            return {.seconds = std::max<qint64>(*item.duration, 0)};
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

    void readMoved(const Item& item)
    {
        const When start = when(item.start);
        const Length length = lengthOf(item, start);
        if (overlaps(start, length))
            add(item, start, length);
    }

    // The starts of a master inside the span: DTSTART, the rules' and the
    // RDATEs', less the EXDATEs and those a RECURRENCE-ID item replaces.
    void readMaster(const Item& item)
    {
        const When start = when(item.start);
        const Length length = lengthOf(item, start);
        Excluded excluded;
        for (const Time& t : item.replaced)
            excluded.add(when(t));
        for (const Time& t : item.exdates)
            excluded.add(when(t));
        QSet<qint64> seen;
        const auto consider = [&](const When& w) {
            if (excluded.contains(w) || seen.contains(w.at.toMSecsSinceEpoch()))
                return;
            seen.insert(w.at.toMSecsSinceEpoch());
            if (overlaps(w, length))
                add(item, w, length);
        };
        consider(start);
        for (const RuleLine& rule : item.rules) {
            if (stopped())
                return;
            std::vector<When> found;
            const Walk walk = walkRule(item, rule, length, found);
            if (walk != Walk::done) {
                leaveOut(item, rule,
                         walk == Walk::overBudget ? QStringLiteral("it takes too long to walk")
                                                  : QStringLiteral("libical cannot walk it"));
                continue;
            }
            for (const When& w : found)
                consider(w);
        }
        for (const Time& t : item.rdates)
            consider(when(t));
    }

    void leaveOut(const Item& item, const RuleLine& rule, const QString& why)
    {
        if (m_faults.size() >= kMostLines) {
            ++m_more;
            return;
        }
        m_faults << QStringLiteral("left out the rule %1 of %2: %3")
                        .arg(QString::fromUtf8(rule.value), item.uid, why);
    }

    // The last guard of a rule's walk, which its steps bound first.
    bool outOfTime() const { return m_limits.late ? m_limits.late() : m_rule.elapsed() > kRuleMs; }

    // The occurrences of one rule that can reach the span: its wall dates from
    // an item's length before the span's first day to after its last. Each
    // rule has its own budget, so a costly one leaves out only itself.
    Walk walkRule(const Item& item, const RuleLine& rule, const Length& length,
                  std::vector<When>& found)
    {
        m_rule.start();
        if (outOfTime())
            return Walk::overBudget;
        const QDate first = dateOf(item.start.wall);
        const qint64 reach = length.days + length.seconds / 86'400 + 1;
        const QDate from = std::max(first, m_first.addDays(-reach - kMarginDays));
        const QDate to = m_last.addDays(kMarginDays);
        if (to < first)
            return Walk::done;
        const icalrecurrencetype r = icalrecurrencetype_from_string(rule.value.constData());
        if (rule.rule.subDaily())
            return walkWithinDays(item, rule.rule, r, from, to, found);
        return walkDays(item, rule.rule, r, from, to, found);
    }

    // UNTIL as floating seconds in the rule's own zone.
    qint64 untilOf(const icalrecurrencetype& r, const Zone& zone) const
    {
        if (icaltime_is_null_time(r.until))
            return std::numeric_limits<qint64>::max();
        if (r.until.is_date)
            return floatingSeconds(dateOf(r.until).addDays(1), 0) - 1;
        if (!icaltime_is_utc(r.until))
            return floatingSeconds(dateOf(r.until), secondOf(r.until));
        if (zone.kind == Zone::Kind::ical) {
            const icaltimetype local = icaltime_convert_to_zone(r.until, zone.ical);
            return floatingSeconds(dateOf(local), secondOf(local));
        }
        const QDateTime at(dateOf(r.until), QTime(r.until.hour, r.until.minute, r.until.second),
                           QTimeZone::utc());
        const QDateTime local = zone.kind == Zone::Kind::utc     ? at
                                : zone.kind == Zone::Kind::named ? at.toTimeZone(zone.named)
                                                                 : at.toTimeZone(m_span.floating);
        return floatingSeconds(local.date(), local.time().msecsSinceStartOfDay() / 1000);
    }

    // A rule that repeats within a day, expanded here day by day: libical
    // would scan every second or minute of the days that cannot match.
    Walk walkWithinDays(const Item& item, const ICalRules::Rule& rule, const icalrecurrencetype& r,
                        const QDate& from, const QDate& to, std::vector<When>& found) const
    {
        const icaltimetype& start = item.start.wall;
        const QDate first = dateOf(start);
        const int firstSecond = secondOf(start);
        const qint64 origin = floatingSeconds(first, firstSecond);
        const qint64 until = untilOf(r, item.start.zone);
        const auto keep = [&](const QDate& day, int second) {
            icaltimetype w = start;
            w.year = day.year();
            w.month = day.month();
            w.day = day.day();
            w.hour = second / 3600;
            w.minute = second / 60 % 60;
            w.second = second % 60;
            found.push_back({w, instant(w, item.start.zone)});
        };
        int steps = 0;
        int count = 1; // DTSTART is the first occurrence
        for (QDate day = rule.count ? first : from; day <= to; day = day.addDays(1)) {
            if (++steps > kMaxSteps || outOfTime())
                return Walk::overBudget;
            for (const int second : ICalRules::occurrencesOn(rule, first, firstSecond, day)) {
                const qint64 at = floatingSeconds(day, second);
                if (at > until)
                    return Walk::done;
                if (rule.count && at != origin && ++count > rule.count)
                    return Walk::done;
                if (++steps > kMaxSteps)
                    return Walk::overBudget;
                if (day >= from)
                    keep(day, second);
            }
        }
        return Walk::done;
    }

    // The periods of a daily or longer rule from `a` to `b`: libical's walk
    // works through each one, whether it holds an occurrence or not.
    static qint64 periodsBetween(const ICalRules::Rule& rule, const QDate& a, const QDate& b)
    {
        switch (rule.freq) {
        case ICalRules::Freq::secondly:
        case ICalRules::Freq::minutely:
        case ICalRules::Freq::hourly:
        case ICalRules::Freq::daily:
            break;
        case ICalRules::Freq::weekly:
            return a.daysTo(b) / 7;
        case ICalRules::Freq::monthly:
            return qint64(b.year() - a.year()) * 12 + b.month() - a.month();
        case ICalRules::Freq::yearly:
            return b.year() - a.year();
        }
        return a.daysTo(b);
    }

    // A daily or longer rule, walked by libical: from the span when it has no
    // COUNT and some day of the span can hold it, else from DTSTART, which
    // only its COUNT makes needed.
    Walk walkDays(const Item& item, const ICalRules::Rule& rule, const icalrecurrencetype& r,
                  const QDate& from, const QDate& to, std::vector<When>& found) const
    {
        const icaltimetype& start = item.start.wall;
        const QDate first = dateOf(start);
        const Iterator it(icalrecur_iterator_new(r, start));
        if (!it)
            return Walk::unwalkable;
        std::optional<QDate> last; // the span's last day that can hold one
        QDate walked = first;      // where libical's walk has come to
        if (!rule.count) {
            for (QDate day = from; day <= to; day = day.addDays(1))
                if (ICalRules::canHold(rule, day) && ICalRules::inPhase(rule, first, day))
                    last = day;
            if (!last)
                return Walk::done;
            icaltimetype at = start;
            at.year = from.year();
            at.month = from.month();
            at.day = from.day();
            if (!at.is_date)
                at.hour = at.minute = at.second = 0;
            // refused, the walk starts at DTSTART, which the budget bounds
            if (from > first && icalrecur_iterator_set_start(it.get(), at))
                walked = from;
        }
        QDate day;
        int onDay = 0;
        for (qint64 steps = 0;;) {
            if (steps > kMaxCalls || outOfTime())
                return Walk::overBudget;
            icaltimetype wall = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(wall))
                return Walk::done;
            const QDate d = dateOf(wall);
            steps += 1 + std::max<qint64>(periodsBetween(rule, walked, d), 0);
            walked = d;
            if (d > to)
                return Walk::done;
            onDay = d == day ? onDay + 1 : 1;
            day = d;
            if (d >= from) {
                wall.is_date = start.is_date;
                found.push_back({wall, instant(wall, item.start.zone)});
            }
            // past the span's last day that can hold one, the next call
            // could scan for years
            // (DTSTART may add one of its own on its day)
            if (last && (d > *last || (d == *last && onDay >= rule.perDay() + (d == first))))
                return Walk::done;
        }
    }

    void add(const Item& item, const When& start, const Length& length)
    {
        CalendarStore::Event e;
        e.eventID = item.uid;
        e.title = QString::fromUtf8(item.title);
        e.start = start.at;
        e.end = endOf(start, length);
        e.allDay = start.wall.is_date;
        if (!item.url.isEmpty())
            e.url = QString::fromUtf8(item.url);
        e.location = QString::fromUtf8(item.location);
        e.notes = QString::fromUtf8(item.notes);
        for (const Attendee& a : item.attendees) {
            CalendarStore::Attendee out;
            out.address = QString::fromUtf8(a.address);
            if (out.address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
                out.address = out.address.mid(7);
            out.name = QString::fromUtf8(a.name);
            out.currentUser = !m_span.user.isEmpty() &&
                              out.address.compare(m_span.user, Qt::CaseInsensitive) == 0;
            e.attendees.append(out);
        }
        m_events.append(std::move(e));
    }

    const Parsed& m_file;
    const Span& m_span;
    const Limits& m_limits;
    QDate m_first; // the span's first and last days where floating times are read
    QDate m_last;
    QElapsedTimer m_rule; // since the walk of the rule under way began
    bool m_stopped = false;
    QList<CalendarStore::Event> m_events;
    QStringList m_faults;
    int m_more = 0; // rules left out past the named ones
};

} // namespace

File parse(const QByteArray& text, const QString& fallbackID)
{
    static const bool quiet = [] {
        // a bad file is reported, never a reason to stop the program
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)quiet;
    Component calendar(icalparser_parse_string(prepared(text).constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return {.error = QStringLiteral("not an iCalendar file")};
    std::vector<icalcomponent*> events, offered;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT)
            offered.push_back(c);
        else if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT)
            events.push_back(c);
    }
    // the parsed file keeps copies of the zones its items name and libical
    // may read; the items are digested
    Component zones(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    QHash<QByteArray, QString> refused;
    const QSet<QByteArray> named = namedZones(events);
    QSet<QByteArray> judged;
    qint64 steps = kZoneSteps;
    for (icalcomponent* zone : offered) {
        const QByteArray id = tzidOf(zone);
        if (!named.contains(id) || judged.contains(id))
            continue;
        judged.insert(id);
        if (const QString why = zoneFault(zone, steps); !why.isEmpty())
            refused.insert(id, why);
        else
            icalcomponent_add_component(zones.get(), icalcomponent_new_clone(zone));
    }
    auto parsed = std::make_shared<Parsed>();
    Digest digest(zones.get(), refused, fallbackID);
    parsed->items = digest.items(events);
    parsed->zones = std::move(zones);
    return {.parsed = std::move(parsed), .faults = digest.faults()};
}

Read expand(Parsed& file, const Span& span, const Limits& limits)
{
    return Expander(file, span, limits).run();
}

} // namespace ICalFile
