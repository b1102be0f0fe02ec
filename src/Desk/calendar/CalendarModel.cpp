// The calendar model's state: settings, access, the store's calendars and
// events turned into Desk events, the agenda lookups and the folder openers.
#include "Desk/calendar/CalendarModel.h"

#include "Desk/DeskClock.h"
#include "base/Defaults.h"
#include "base/DetachedPool.h"
#include "base/Env.h"
#include "base/Log.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/StrictTimer.h"
#include "platform/kernel/TimeEvents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <thread>

namespace {

const QString kOnKey = QStringLiteral("desk.calendar.on");
const QString kHiddenKey = QStringLiteral("desk.calendar.hidden");
const QString kMeKey = QStringLiteral("desk.calendar.me");

// With BRISEL_CALENDAR_HOLD set every read stays on its worker for good, as
// one held inside a library call would: how quitting is tried.
std::function<void()> holdFromEnvironment()
{
    if (!Env::isSet("BRISEL_CALENDAR_HOLD"))
        return {};
    return [] {
        logLine("[desk]", QStringLiteral("read held"));
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    };
}

} // namespace

CalendarModel::Access CalendarModel::accessOf(int raw)
{
    switch (raw) {
    case CalendarStore::notDetermined:
        return Access::notAsked;
    case CalendarStore::restricted:
        return Access::restricted;
    case CalendarStore::denied:
        return Access::denied;
    case CalendarStore::fullAccess:
        return Access::granted;
    case CalendarStore::writeOnly:
        return Access::writeOnly;
    default:
        return Access::denied;
    }
}

QString CalendarModel::toRaw(Access access)
{
    switch (access) {
    case Access::notAsked:
        return QStringLiteral("notAsked");
    case Access::granted:
        return QStringLiteral("granted");
    case Access::writeOnly:
        return QStringLiteral("writeOnly");
    case Access::denied:
        return QStringLiteral("denied");
    case Access::restricted:
        return QStringLiteral("restricted");
    }
    return QStringLiteral("denied");
}

CalendarModel& CalendarModel::shared()
{
    static QPointer<CalendarModel> instance;
    if (!instance) {
        std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
        instance = new CalendarModel({.openStore = [] { return CalendarStore::createSystem(); },
                                      .queue = WorkQueue::main(),
                                      .timer = *timer,
                                      .settings = Defaults::standard(),
                                      .time = &TimeEvents::shared(),
                                      .session = &SessionEvents::shared(),
                                      .beforeRead = holdFromEnvironment()},
                                     QCoreApplication::instance());
        timer.release()->setParent(instance);
    }
    return *instance;
}

CalendarModel::CalendarModel(const CalendarServices& services, QObject* parent)
    : QObject(parent)
    , m_openStore(services.openStore)
    , m_queue(&services.queue)
    , m_timer(&services.timer)
    , m_settings(&services.settings)
    , m_time(services.time)
    , m_session(services.session)
    , m_now(services.now)
    , m_zone(services.zone)
    , m_openUrl(services.openUrl)
    , m_readInPlace(services.readInPlace)
    , m_beforeRead(services.beforeRead)
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_zone)
        m_zone = [] { return QTimeZone::systemTimeZone(); };
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_stamp = now();
    m_calendar = m_zone();
    m_store = m_openStore();
    connect(m_timer, &StrictTimer::fired, this, &CalendarModel::fired);
    // a clock set cancels the wait; TimeEvents' clock change reloads and re-arms
}

CalendarModel::~CalendarModel()
{
    m_timer->cancel();
    if (!m_reading)
        return;
    // never waited for: the read ends at its next file or rule, or is left
    // inside a library call, and its stores stay for it
    std::unique_ptr<CalendarStore>& reading = m_retired ? m_retired : m_store;
    reading->stop();
    (void)reading.release();
}

void CalendarModel::setAccess(Access access)
{
    if (m_access == access)
        return;
    m_access = access;
    emit accessChanged();
}

void CalendarModel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void CalendarModel::setEvents(const QList<DeskEvent>& events)
{
    if (m_events == events)
        return;
    m_events = events;
    emit eventsChanged();
}

void CalendarModel::setCalendars(const QList<DeskCalendar>& calendars)
{
    if (m_calendars == calendars)
        return;
    m_calendars = calendars;
    emit calendarsChanged();
}

void CalendarModel::setHidden(const QSet<QString>& hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    emit hiddenChanged();
}

void CalendarModel::setStamp(const QDateTime& stamp)
{
    if (m_stamp == stamp)
        return;
    m_stamp = stamp;
    emit stampChanged();
}

void CalendarModel::readAccess()
{
    setAccess(accessOf(m_store->status()));
}

void CalendarModel::start()
{
    setEnabled(m_settings->boolOr(kOnKey, false));
    QSet<QString> hidden;
    for (const QVariant& id : m_settings->array(kHiddenKey).value_or(QVariantList{}))
        if (id.typeId() == QMetaType::QString)
            hidden.insert(id.toString());
    setHidden(hidden);
    readAccess();
    if (m_enabled && m_access == Access::granted) {
        observe();
        reload();
    }
}

void CalendarModel::enable()
{
    if (m_access == Access::notAsked) {
        // a failed request counts as an answer: the status read next decides
        if (m_store->requestAccess())
            replaceStore();
        readAccess();
    }
    if (m_access == Access::granted)
        turnOn();
}

void CalendarModel::turnOn()
{
    setEnabled(true);
    m_settings->set(kOnKey, true);
    observe();
    reload();
}

void CalendarModel::replaceStore()
{
    if (m_reading && !m_retired)
        m_retired = std::move(m_store);
    m_store = m_openStore();
    if (m_observing)
        connect(m_store.get(), &CalendarStore::changed, this, &CalendarModel::soon);
}

void CalendarModel::disable()
{
    setEnabled(false);
    m_settings->set(kOnKey, false);
    ++m_generation; // a read under way is dropped
    m_timer->cancel();
    m_planned.reset();
    setNap(false);
    setEvents({});
    setCalendars({});
    changed();
}

void CalendarModel::setShown(const QString& calendarID, bool shown)
{
    QSet<QString> hidden = m_hidden;
    if (shown)
        hidden.remove(calendarID);
    else
        hidden.insert(calendarID);
    setHidden(hidden);
    QStringList sorted(hidden.begin(), hidden.end());
    sorted.sort();
    m_settings->set(kHiddenKey, sorted);
    reload();
}

void CalendarModel::reload()
{
    if (!m_enabled)
        return;
    readAccess();
    if (m_access != Access::granted) {
        // a timer armed before stays until it fires; a read under way is dropped
        ++m_generation;
        setEvents({});
        setCalendars({});
        changed();
        return;
    }
    loadEvents();
}

void CalendarModel::loadEvents()
{
    ++m_generation;
    if (m_reading) {
        m_again = true;
        return;
    }
    m_reading = true;
    const quint64 generation = m_generation;
    std::optional<QString> me = m_settings->string(kMeKey);
    if (me)
        me = me->trimmed();
    if (me && me->isEmpty())
        me.reset();
    const auto read = [store = m_store.get(), hidden = m_hidden, at = now(), zone = m_calendar, me,
                       before = m_beforeRead] {
        if (before)
            before();
        return load(*store, hidden, at, zone, me);
    };
    if (m_readInPlace) {
        loaded(generation, read());
        return;
    }
    QtConcurrent::run(&DetachedPool::shared(), read)
        .then(this, [this, generation](const Loaded& l) { loaded(generation, l); });
}

void CalendarModel::loaded(quint64 generation, const Loaded& read)
{
    m_reading = false;
    m_retired.reset();
    if (m_again) {
        m_again = false;
        loadEvents();
        return;
    }
    if (generation != m_generation)
        return;
    setCalendars(read.calendars);
    setEvents(read.events);
    logLine("[desk]", QStringLiteral("reload, %1 events").arg(m_events.size()));
    tick();
}

CalendarModel::Loaded CalendarModel::load(CalendarStore& store, const QSet<QString>& hidden,
                                          const QDateTime& now, const QTimeZone& zone,
                                          const std::optional<QString>& me)
{
    Loaded out;
    QStringList shown;
    for (const CalendarStore::Calendar& c : store.calendars()) {
        out.calendars.append(
            {.id = c.id, .title = c.title, .source = c.source, .color = rgb(c.color)});
        if (!hidden.contains(c.id))
            shown.append(c.id);
    }
    std::stable_sort(out.calendars.begin(), out.calendars.end(),
                     [](const DeskCalendar& a, const DeskCalendar& b) {
                         if (a.source != b.source)
                             return a.source < b.source;
                         return a.title < b.title;
                     });
    if (shown.isEmpty())
        return out;
    // today and tomorrow, midnight to midnight, in the model's zone
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime from = today.startOfDay(zone);
    QDateTime to = today.addDays(2).startOfDay(zone);
    if (!to.isValid())
        to = from.addSecs(172'800);
    for (CalendarStore::Event e : store.events(shown, from, to, zone)) {
        // the user's own address, when set, in place of the account folder's name
        if (me)
            for (CalendarStore::Attendee& a : e.attendees)
                a.currentUser = a.address.compare(*me, Qt::CaseInsensitive) == 0;
        if (const std::optional<DeskEvent> d = desk(e))
            out.events.append(*d);
    }
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const DeskEvent& a, const DeskEvent& b) {
                         if (a.start != b.start)
                             return a.start < b.start;
                         return a.title < b.title;
                     });
    return out;
}

std::optional<DeskEvent> CalendarModel::desk(const CalendarStore::Event& e)
{
    if (!e.start.isValid() || !e.end.isValid())
        return std::nullopt;
    DeskEvent d;
    d.ekID = e.eventID;
    for (const CalendarStore::Attendee& a : e.attendees) {
        const QString name = a.name.trimmed();
        if (!a.currentUser && !name.isEmpty() && !name.contains(u'@'))
            d.attendees.append(name);
    }
    d.id = DeskEvent::occurrenceID(d.ekID, e.start);
    d.title = e.title.trimmed();
    d.start = e.start;
    d.end = e.end;
    d.allDay = e.allDay;
    d.calendarID = e.calendarID;
    d.calendarTitle = e.calendarTitle;
    d.color = rgb(e.calendarColor);
    d.link = MeetingLink::find(e.url ? std::optional<QUrl>(QUrl(*e.url)) : std::nullopt, e.location,
                               e.notes);
    return d;
}

std::optional<DeskRGB> CalendarModel::rgb(const std::optional<QString>& color)
{
    static const QRegularExpression hex(
        QStringLiteral("^#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})(?:[0-9A-Fa-f]{2})?$"));
    if (!color)
        return std::nullopt;
    const QRegularExpressionMatch m = hex.match(*color);
    if (!m.hasMatch())
        return std::nullopt;
    const auto part = [&](int i) { return m.captured(i).toInt(nullptr, 16) / 255.0; };
    return DeskRGB{part(1), part(2), part(3)};
}

std::optional<DeskEvent> CalendarModel::event(const QString& id) const
{
    for (const DeskEvent& e : m_events)
        if (e.id == id)
            return e;
    if (notionItems)
        for (const DeskEvent& e : notionItems())
            if (e.id == id)
                return e;
    return std::nullopt;
}

std::optional<DeskEvent> CalendarModel::chipEvent(const QDateTime& at) const
{
    QList<DeskEvent> list;
    if (m_enabled && m_access == Access::granted)
        list = m_events;
    if (notionItems)
        list.append(notionItems());
    if (list.isEmpty())
        return std::nullopt;
    return DeskClock::chipEvent(list, at, m_calendar);
}

void CalendarModel::openInCalendar(const std::optional<DeskEvent>& event)
{
    if (event && !event->calendarID.isEmpty())
        if (const std::optional<QUrl> folder = m_store->location(event->calendarID))
            if (m_openUrl(*folder))
                return;
    openPrivacySettings();
}

void CalendarModel::openPrivacySettings()
{
    if (const std::optional<QUrl> root = m_store->location(QString()))
        m_openUrl(*root);
}
