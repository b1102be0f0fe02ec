#include "Desk/calendar/PhotoEventsSelfTest.h"

#include "Desk/calendar/EventRules.h"

#include <functional>

namespace PhotoEventsSelfTest {

namespace {

QString listed(const QList<EventDraft>& drafts,
               const std::function<QString(const EventDraft&)>& field)
{
    QStringList items;
    for (const EventDraft& d : drafts)
        items << d.title + QStringLiteral(" · ") + field(d);
    return items.join(QStringLiteral(" / "));
}

QString startOf(const EventDraft& d)
{
    return d.start.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString allDayOf(const EventDraft& d)
{
    return d.allDay ? QStringLiteral("all day") : QStringLiteral("timed");
}

QString placeOf(const EventDraft& d)
{
    return SelfTest::quoted(d.location);
}

} // namespace

void run(const SelfTest::Reporter& check)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const WordDateRecognizer recognizer = WordDateRecognizer::local();
    const auto drafts = [&](const QStringList& lines) {
        return EventRules::drafts(lines, zone, recognizer);
    };
    const auto at = [&](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 10, day), QTime(hour, minute), zone);
    };
    const QString place = QStringLiteral("Le Petit Jardin, 12 rue des Lilas");
    const QString dinnerLine = QStringLiteral("Saturday, October 17, 2026 at 8:30 PM");

    {
        const auto made = drafts(
            {QStringLiteral("Gala night — ") + dinnerLine, QStringLiteral("Location: ") + place});
        check(QStringLiteral(
                  "photo → calendar: a dated, timed line gives its event, title and place"),
              made.size() == 1 && made[0].start == at(17, 20, 30) && !made[0].allDay &&
                  made[0].title.contains(QStringLiteral("Gala night")) && made[0].location == place,
              listed(made, startOf) + QStringLiteral(" / ") + listed(made, placeOf));
    }
    {
        const auto made =
            drafts({QStringLiteral("Site visit"), QStringLiteral("October 20, 2026")});
        check(QStringLiteral(
                  "photo → calendar: a date without a time is all day, titled by the line above"),
              made.size() == 1 && made[0].allDay &&
                  made[0].start == QDate(2026, 10, 20).startOfDay(zone) &&
                  made[0].title == QStringLiteral("Site visit"),
              listed(made, allDayOf));
    }
    {
        const auto made =
            drafts({QStringLiteral("Launch party"), QStringLiteral("Friday, October 23, 2026"),
                    QStringLiteral("7:00 PM")});
        check(QStringLiteral("photo → calendar: a time on the line under the day joins that day"),
              made.size() == 1 && !made[0].allDay && made[0].start == at(23, 19, 0),
              listed(made, startOf));
    }
    check(QStringLiteral("photo → calendar: 03/04/2026 is flagged, 25/04/2026 is not"),
          EventRules::ambiguous(QStringLiteral("03/04/2026")) &&
              !EventRules::ambiguous(QStringLiteral("25/04/2026")) &&
              !EventRules::ambiguous(QStringLiteral("05/05/2026")),
          QString());
    {
        const auto made = drafts(
            {QStringLiteral("Claire & Thomas"), QStringLiteral("Engagement dinner"), dinnerLine,
             QStringLiteral("Location: ") + place, QStringLiteral("RSVP by 10/12/2026")});
        check(QStringLiteral(
                  "photo → calendar: an invitation — the dinner gets the place, the RSVP is "
                  "titled RSVP with no place"),
              made.size() == 2 && made[0].title == QStringLiteral("Engagement dinner") &&
                  made[0].location == place && made[1].title == QStringLiteral("RSVP") &&
                  made[1].location.isEmpty() && made[1].checkDate,
              listed(made, placeOf));
    }
    check(QStringLiteral("photo → calendar: no date, no event"),
          drafts({QStringLiteral("Hello"), QStringLiteral("See you soon")}).isEmpty(), QString());
}

} // namespace PhotoEventsSelfTest
