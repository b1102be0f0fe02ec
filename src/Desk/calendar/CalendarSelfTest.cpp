#include "Desk/calendar/CalendarSelfTest.h"

#include "Desk/DeskClock.h"
#include "Desk/MeetingLink.h"
#include "Desk/calendar/CalendarModel.h"

#include <QStringList>

#include <functional>

namespace CalendarSelfTest {
namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

template <typename T>
QString listOf(const QList<T>& items, const std::function<QString(const T&)>& text)
{
    QStringList parts;
    for (const T& item : items)
        parts << text(item);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString truth(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QTimeZone fixtureCalendar()
{
    const QTimeZone zone(QByteArrayLiteral("Europe/Istanbul"));
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QDateTime fixtureTime(int day, int hour, int minute, int second)
{
    const QDateTime t(QDate(2026, 10, day), QTime(hour, minute, second), fixtureCalendar());
    return t.isValid() ? t.toUTC() : QDateTime::currentDateTimeUtc();
}

DeskEvent fixtureEvent(const QString& id, const QString& title, const QDateTime& start,
                       const QDateTime& end, bool allDay)
{
    DeskEvent e;
    e.id = id;
    e.ekID = id;
    e.title = title;
    e.start = start;
    e.end = end;
    e.allDay = allDay;
    e.calendarID = QStringLiteral("c");
    e.calendarTitle = QStringLiteral("Work");
    return e;
}

void linkChecks(const SelfTest::Reporter& report)
{
    const QString zoomHost = QStringLiteral("us06web.zoom.us");
    const QString zoomJoin = QStringLiteral("https://us06web.zoom.us/j/8312345678?pwd=Kv7q2");
    {
        const std::optional<MeetingLink> link = MeetingLink::find(
            std::nullopt, {}, QStringLiteral("Agenda\nJoin: ") + zoomJoin + "\nThanks");
        report(QStringLiteral("desk: a Zoom link in the notes joins"),
               link && link->service == u"Zoom" && link->url.host() == zoomHost &&
                   link->url == QUrl(zoomJoin),
               MeetingLink::text(link));
    }
    {
        const std::optional<MeetingLink> link =
            MeetingLink::find(std::nullopt, QStringLiteral("meet.google.com/abc-defg-hij"), {});
        report(QStringLiteral("desk: a bare Meet link in the location joins"),
               link && link->service == u"Google Meet", MeetingLink::text(link));
    }
    {
        const std::optional<MeetingLink> link = MeetingLink::find(
            QUrl(QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3Ameeting")), {},
            QStringLiteral("https://zoom.us/j/1"));
        report(QStringLiteral("desk: the event's own URL comes first"),
               link && link->service == u"Teams", MeetingLink::text(link));
    }
    {
        const std::optional<MeetingLink> link = MeetingLink::find(
            std::nullopt, {}, QStringLiteral("https://facetime.apple.com/join#v=1&p=Zr4kQ9&k=Tc"));
        report(QStringLiteral("desk: a FaceTime link joins"), link && link->service == u"FaceTime",
               MeetingLink::text(link));
    }
    {
        const QList<QUrl> addresses = {
            QUrl(QStringLiteral("https://zoom.us")),
            QUrl(QStringLiteral("https://zoom.us/")),
            QUrl(QStringLiteral("https://notzoom.us/j/1")),
            QUrl(QStringLiteral("https://zoom.us.example.com/j/1")),
            QUrl(QStringLiteral("mailto:tarek.pseudo@example.com")),
            QUrl(QStringLiteral("https://trattoria-pilote.example/menu")),
        };
        QList<std::optional<QString>> got;
        for (const QUrl& url : addresses)
            got.append(MeetingLink::serviceOf(url));
        const bool none = std::all_of(got.begin(), got.end(), [](const auto& s) { return !s; });
        report(
            QStringLiteral("desk: a bare host, a look-alike, mail and a website are not meetings"),
            none, listOf<std::optional<QString>>(got, [](const std::optional<QString>& s) {
                return s ? quoted(*s) : QStringLiteral("nil");
            }));
    }
    {
        const std::optional<MeetingLink> link =
            MeetingLink::find(std::nullopt, QStringLiteral("KVT site, Harbour Row"),
                              QStringLiteral("bring the plans"));
        report(QStringLiteral("desk: no link at all → no Join"), link == std::nullopt, QString());
    }
}

void clockChecks(const SelfTest::Reporter& report)
{
    const QTimeZone calendar = fixtureCalendar();
    const DeskEvent meeting = fixtureEvent(QStringLiteral("e1"), QStringLiteral("Visite KVT"),
                                           fixtureTime(8, 9, 0), fixtureTime(8, 10, 0));
    const DeskEvent holiday = fixtureEvent(QStringLiteral("a"), QStringLiteral("Holiday"),
                                           fixtureTime(8, 0, 0), fixtureTime(9, 0, 0), true);
    const DeskEvent afternoon = fixtureEvent(QStringLiteral("e2"), QStringLiteral("Notary"),
                                             fixtureTime(8, 14, 0), fixtureTime(8, 15, 0));
    const DeskEvent tomorrow = fixtureEvent(QStringLiteral("e3"), QStringLiteral("Site"),
                                            fixtureTime(9, 9, 0), fixtureTime(9, 10, 0));
    {
        QList<DeskClock::Phase> got;
        for (const QDateTime& t :
             {fixtureTime(8, 8, 49), fixtureTime(8, 8, 50), fixtureTime(8, 8, 58),
              fixtureTime(8, 9, 0), fixtureTime(8, 10, 0)})
            got.append(DeskClock::phase(meeting, t));
        using P = DeskClock::Phase;
        report(QStringLiteral("desk: later · upcoming at T−10 · starting at T−2 · now · over"),
               got == QList<P>{P::later, P::upcoming, P::starting, P::now, P::over},
               listOf<P>(got, [](const P& p) { return DeskClock::toRaw(p); }));
    }
    {
        QList<QDateTime> wakes;
        QDateTime clock = fixtureTime(8, 8, 0);
        for (int i = 0; i < 6; ++i) {
            clock = CalendarModel::nextWake({meeting}, clock, calendar);
            wakes.append(clock);
        }
        const QList<QDateTime> want = {fixtureTime(8, 8, 50), fixtureTime(8, 8, 53),
                                       fixtureTime(8, 8, 58), fixtureTime(8, 9, 0),
                                       fixtureTime(8, 10, 0), fixtureTime(9, 0, 0)};
        QStringList shown;
        for (const QDateTime& w : wakes) {
            const QDateTime local = w.toTimeZone(calendar);
            shown << QStringLiteral("%1/%2:%3")
                         .arg(local.date().day())
                         .arg(local.time().hour())
                         .arg(local.time().minute());
        }
        report(QStringLiteral("desk: one strict wake per boundary, then midnight"), wakes == want,
               shown.join(u' '));
    }
    report(QStringLiteral("desk: an all-day event never wakes the app"),
           CalendarModel::nextWake({holiday}, fixtureTime(8, 8, 0), calendar) ==
               fixtureTime(9, 0, 0),
           QString());
    {
        QList<bool> got;
        for (const QDateTime& t : {fixtureTime(8, 8, 52), fixtureTime(8, 8, 53),
                                   fixtureTime(8, 8, 57, 59), fixtureTime(8, 8, 58)})
            got.append(DeskClock::guarded({meeting}, t));
        report(QStringLiteral("desk: the App Nap guard covers the 5 minutes before T−2, no more"),
               got == QList<bool>{false, true, true, false},
               listOf<bool>(got, [](const bool& b) { return truth(b); }));
    }
    {
        const QList<DeskEvent> all = {holiday, meeting, afternoon, tomorrow};
        QList<QString> got;
        for (const QDateTime& t :
             {fixtureTime(8, 8, 0), fixtureTime(8, 9, 30), fixtureTime(8, 10, 5),
              fixtureTime(8, 16, 0), fixtureTime(8, 22, 0)}) {
            const std::optional<DeskEvent> chip = DeskClock::chipEvent(all, t, calendar);
            got.append(chip ? chip->id : QStringLiteral("-"));
        }
        report(
            QStringLiteral(
                "desk: the chip shows the event on now, else the next today, else one within 12 h"),
            got == QList<QString>{"e1", "e1", "e2", "-", "e3"}, listOf<QString>(got, quoted));
    }
    {
        const QList<QString> got = {
            DeskClock::when(meeting, fixtureTime(8, 8, 50), calendar),
            DeskClock::when(meeting, fixtureTime(8, 8, 58, 30), calendar),
            DeskClock::when(meeting, fixtureTime(8, 9, 30), calendar),
            DeskClock::when(meeting, fixtureTime(8, 8, 0), calendar),
            DeskClock::when(tomorrow, fixtureTime(8, 22, 0), calendar),
        };
        report(QStringLiteral("desk: the chip's words"),
               got == QList<QString>{"in 10 min", "in 2 min", "now · until 10:00", "09:00",
                                     "Tomorrow 09:00"},
               listOf<QString>(got, quoted));
    }
}

} // namespace CalendarSelfTest
