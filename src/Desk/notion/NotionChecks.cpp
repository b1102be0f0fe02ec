// The Notion group of the calendar checks: sources, search, dates, pages, the
// query, app links and veiled titles, read from JSON texts written here.
#include "Desk/DeskText.h"
#include "Desk/calendar/CalendarSelfTest.h"
#include "Desk/notion/NotionPageLink.h"
#include "Desk/notion/NotionParse.h"
#include "base/Json.h"
#include "base/JsonParse.h"

#include <QStringList>

#include <algorithm>

namespace CalendarSelfTest {
namespace {

const char* const kSourceFixture = R"({
  "object": "data_source",
  "id": "ds1",
  "title": [{"plain_text": "Tâches"}],
  "properties": {
    "Name": {"id": "title", "name": "Name", "type": "title", "title": {}},
    "Created on": {"id": "c1", "name": "Created on", "type": "date", "date": {}},
    "Due": {"id": "d1", "name": "Due", "type": "date", "date": {}},
    "Status": {"id": "s1", "name": "Status", "type": "status", "status": {
      "options": [{"id": "o1", "name": "Not started"}, {"id": "o3", "name": "Done"}],
      "groups": [{"id": "g1", "name": "To-do", "option_ids": ["o1"]},
                 {"id": "g3", "name": "Complete", "option_ids": ["o3"]}]}},
    "Fait": {"id": "f1", "name": "Fait", "type": "checkbox", "checkbox": {}},
    "Link": {"id": "l1", "name": "Link", "type": "url", "url": {}}
  }
})";

QString q(const QString& s)
{
    return u'"' + s + u'"';
}

QString utc(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

// A Desk event with every field, for check details.
QString eventText(const DeskEvent& e)
{
    return QStringLiteral("DeskEvent(id: %1, ekID: %2, title: %3, start: %4, end: %5, allDay: %6, "
                          "calendarID: %7, calendarTitle: %8, color: nil, attendees: [%9], "
                          "link: %10, notion: %11)")
        .arg(q(e.id), q(e.ekID), q(e.title), utc(e.start), utc(e.end),
             e.allDay ? QStringLiteral("true") : QStringLiteral("false"), q(e.calendarID),
             q(e.calendarTitle), e.attendees.join(QStringLiteral(", ")), MeetingLink::text(e.link),
             e.notion ? e.notion->toString() : QStringLiteral("nil"));
}

QString components(const QDateTime& t)
{
    const QDateTime local = t.toTimeZone(fixtureCalendar());
    return QStringLiteral("day: %1 hour: %2 minute: %3")
        .arg(local.date().day())
        .arg(local.time().hour())
        .arg(local.time().minute());
}

QString dateObject(const QString& start, const std::optional<QString>& zone = std::nullopt)
{
    return QStringLiteral(R"({"start": "%1", "end": null, "time_zone": %2})")
        .arg(start, zone ? q(*zone) : QStringLiteral("null"));
}

NotionParse::Window fixtureWindow()
{
    return {
        .from = fixtureTime(8, 0, 0), .to = fixtureTime(10, 0, 0), .calendar = fixtureCalendar()};
}

void sourceChecks(const SelfTest::Reporter& report, const NotionSource& src)
{
    QStringList names;
    for (const NotionProp& p : src.dates)
        names << p.name;
    report(QStringLiteral("notion: a data source reads — its name, its two dates, done = the "
                          "Complete group and the Fait box"),
           src.name == QStringLiteral("Tâches") &&
               names == QStringList{QStringLiteral("Created on"), QStringLiteral("Due")} &&
               src.doneOptions == QSet<QString>{QStringLiteral("o3")} &&
               src.doneCheckbox == QStringLiteral("f1"),
           src.text());

    const auto byDefault = NotionParse::defaultDate(src);
    report(QStringLiteral("notion: the date a source is read by is “Due”, not “Created on”"),
           byDefault && byDefault->id == u"d1", NotionProp::text(byDefault));
}

void searchCheck(const SelfTest::Reporter& report)
{
    const QString answer =
        QStringLiteral(
            R"({"object": "list", "has_more": true, "next_cursor": "cur2", "results": [)") +
        QString::fromUtf8(kSourceFixture) +
        QStringLiteral(R"(, {"object": "data_source", "id": "ds2"},
 {"object": "data_source", "id": "ds3", "title": [],
  "properties": {"Name": {"id": "title", "name": "Name", "type": "title", "title": {}}}},
 {"object": "page", "id": "p0", "properties": {}}]})");
    const auto got = NotionParse::search(answer.toUtf8());
    QStringList ids;
    if (got)
        for (const NotionSource& s : got->sources)
            ids << s.id;
    report(QStringLiteral("notion: search keeps sources with a date, asks for the partial one, "
                          "follows the cursor"),
           got && ids == QStringList{QStringLiteral("ds1")} &&
               got->partial == QStringList{QStringLiteral("ds2")} &&
               got->next == QStringLiteral("cur2"),
           got ? got->text() : QStringLiteral("nil"));
}

void dateCheck(const SelfTest::Reporter& report)
{
    struct Case
    {
        QString start;
        std::optional<QString> end;
        std::optional<QString> zone;
        NotionParse::When want;
    };
    const Case cases[] = {
        {QStringLiteral("2026-10-08"), {}, {}, {fixtureTime(8, 0, 0), fixtureTime(9, 0, 0), true}},
        {QStringLiteral("2026-10-08"),
         QStringLiteral("2026-10-10"),
         {},
         {fixtureTime(8, 0, 0), fixtureTime(11, 0, 0), true}},
        {QStringLiteral("2026-10-08T14:00:00.000+03:00"),
         {},
         {},
         {fixtureTime(8, 14, 0), fixtureTime(8, 14, 30), false}},
        {QStringLiteral("2026-10-08T11:00:00.000Z"),
         QStringLiteral("2026-10-08T12:00:00.000Z"),
         {},
         {fixtureTime(8, 14, 0), fixtureTime(8, 15, 0), false}},
        {QStringLiteral("2026-10-08T09:30:00.000"),
         {},
         QString::fromUtf8(fixtureCalendar().id()),
         {fixtureTime(8, 9, 30), fixtureTime(8, 10, 0), false}},
    };
    bool pass = true;
    QStringList shown;
    for (const Case& c : cases) {
        const auto got = NotionParse::when(c.start, c.end, c.zone, fixtureCalendar());
        pass = pass && got && *got == c.want;
        shown << (got ? components(got->start) + QStringLiteral("→") + components(got->end) + u' ' +
                            (got->allDay ? QStringLiteral("true") : QStringLiteral("false"))
                      : QStringLiteral("nil"));
    }
    pass = pass && !NotionParse::when(QStringLiteral("soon"), {}, {}, fixtureCalendar());
    report(QStringLiteral("notion: a day is all day, a time is that instant (offset, UTC, or its "
                          "time zone), no end = 30 min"),
           pass, shown.join(QStringLiteral(" | ")));
}

QString queryFixture()
{
    const QString meet = QStringLiteral("https://meet.google.com/abc-defg-hij");
    const auto page = [](const char* id, const char* title, const std::optional<QString>& due,
                         const NotionPageOptions& o = {}) {
        return notionPage(QLatin1String(id), QString::fromUtf8(title), due, o);
    };
    const QStringList pages = {
        page("p1", "Visite chantier", dateObject(QStringLiteral("2026-10-08T14:00:00.000+03:00")),
             {.link = meet}),
        page("p2", "Payer le notaire", dateObject(QStringLiteral("2026-10-09"))),
        page("p3", "Done by status", dateObject(QStringLiteral("2026-10-08")),
             {.status = QStringLiteral("o3")}),
        page("p4", "Done by box", dateObject(QStringLiteral("2026-10-08")), {.done = true}),
        page("p5", "No date", std::nullopt),
        page("p6", "Next week", dateObject(QStringLiteral("2026-10-12"))),
        page("p7", "",
             dateObject(QStringLiteral("2026-10-08T09:30:00.000"),
                        QString::fromUtf8(fixtureCalendar().id()))),
        page("p8", "Only created today", std::nullopt, {.created = QStringLiteral("2026-10-08")}),
        page("p9", "In the trash", dateObject(QStringLiteral("2026-10-08")), {.trash = true}),
    };
    return QStringLiteral(
               R"({"object": "list", "has_more": false, "next_cursor": null, "results": [)") +
           pages.join(u',') + QStringLiteral("]}");
}

// The sorted items of the query fixture.
QList<DeskEvent> pageChecks(const SelfTest::Reporter& report, const NotionSource& src)
{
    const auto got =
        NotionParse::items(queryFixture().toUtf8(), src, QStringLiteral("d1"), fixtureWindow());
    QList<DeskEvent> items = got ? got->items : QList<DeskEvent>();
    std::stable_sort(items.begin(), items.end(),
                     [](const DeskEvent& a, const DeskEvent& b) { return a.start < b.start; });
    QStringList ids;
    for (const DeskEvent& e : items)
        ids << e.ekID;
    report(QStringLiteral("notion: today and tomorrow only, by the chosen date; done, undated and "
                          "trashed pages left out"),
           got &&
               ids ==
                   QStringList{QStringLiteral("p7"), QStringLiteral("p1"), QStringLiteral("p2")} &&
               !got->next,
           ids.join(u','));
    if (items.size() != 3)
        return items;

    const DeskEvent& p1 = items[1];
    report(QStringLiteral(
               "notion: a page keeps its time, its title, its meeting link and its address"),
           p1.start == fixtureTime(8, 14, 0) && p1.end == fixtureTime(8, 14, 30) && !p1.allDay &&
               p1.title == QStringLiteral("Visite chantier") && p1.link &&
               p1.link->service == QStringLiteral("Google Meet") && p1.notion &&
               p1.notion->toString() == QStringLiteral("https://www.notion.so/p1-abc") &&
               p1.calendarTitle == QStringLiteral("Tâches") &&
               p1.id.startsWith(QStringLiteral("notion:p1@")),
           eventText(p1));

    const DeskEvent& p7 = items[0];
    const DeskEvent& p2 = items[2];
    report(QStringLiteral("notion: a bare date is all day; an untitled page stays untitled"),
           p2.allDay && p2.start == fixtureTime(9, 0, 0) && p7.title.isEmpty() &&
               p7.start == fixtureTime(8, 9, 30),
           p7.title + u'|' + utc(p2.start));
    return items;
}

void queryCheck(const SelfTest::Reporter& report)
{
    const QString body = QString::fromUtf8(
        NotionParse::queryBody(QStringLiteral("d1"), fixtureWindow(), QStringLiteral("c9")));
    report(QStringLiteral("notion: the query asks by the property's id, a day wider on each side, "
                          "from the cursor"),
           body.contains(QStringLiteral(R"("property":"d1")")) &&
               body.contains(QStringLiteral(R"("on_or_after":"2026-10-07")")) &&
               body.contains(QStringLiteral(R"("before":"2026-10-11")")) &&
               body.contains(QStringLiteral(R"("start_cursor":"c9")")),
           body);
}

void linkCheck(const SelfTest::Reporter& report)
{
    const auto page = NotionPageLink::app(QUrl(QStringLiteral("https://www.notion.so/Visite-p1")));
    const auto other = NotionPageLink::app(QUrl(QStringLiteral("https://example.com/notion.so")));
    const auto lookAlike = NotionPageLink::app(QUrl(QStringLiteral("https://evilnotion.so/x")));
    report(QStringLiteral("notion: a page opens in the Notion app; another site is not Notion"),
           page && page->toString() == QStringLiteral("notion://www.notion.so/Visite-p1") &&
               !other && !lookAlike,
           page ? page->toString() : QStringLiteral("nil"));
}

} // namespace

QString notionPage(const QString& id, const QString& title, const std::optional<QString>& due,
                   const NotionPageOptions& o)
{
    const QString created =
        o.created
            ? QStringLiteral(R"({"start": "%1", "end": null, "time_zone": null})").arg(*o.created)
            : QStringLiteral("null");
    return QStringLiteral(
               R"({"object": "page", "id": "%1", "url": "https://www.notion.so/%1-abc", )"
               R"("in_trash": %2, "properties": {)"
               R"("Name": {"id": "title", "type": "title", "title": [{"plain_text": "%3"}]}, )"
               R"("Due": {"id": "d1", "type": "date", "date": %4}, )"
               R"("Created on": {"id": "c1", "type": "date", "date": %5}, )"
               R"("Status": {"id": "s1", "type": "status", "status": {"id": "%6", "name": "x"}}, )"
               R"("Fait": {"id": "f1", "type": "checkbox", "checkbox": %7}, )"
               R"("Link": {"id": "l1", "type": "url", "url": %8}}})")
        .arg(id, o.trash ? QStringLiteral("true") : QStringLiteral("false"), title,
             due.value_or(QStringLiteral("null")), created, o.status,
             o.done ? QStringLiteral("true") : QStringLiteral("false"),
             o.link ? q(*o.link) : QStringLiteral("null"));
}

void notionChecks(const SelfTest::Reporter& report)
{
    const auto object = JsonParse::parse(QByteArrayView(kSourceFixture));
    const auto src = object && object->is_object() ? NotionParse::source(*object) : std::nullopt;
    if (!src) {
        report(QStringLiteral("notion: a data source reads"), false, QString());
        return;
    }
    sourceChecks(report, *src);
    searchCheck(report);
    dateCheck(report);
    const QList<DeskEvent> items = pageChecks(report, *src);
    queryCheck(report);
    linkCheck(report);
    if (items.size() == 3) {
        const DeskEvent& p1 = items[1];
        const DeskEvent meeting = fixtureEvent(QStringLiteral("e"), QStringLiteral("Visite"),
                                               fixtureTime(8, 9, 0), fixtureTime(8, 10, 0));
        report(QStringLiteral("notion: under the veil a page reads “Notion”, an event “Meeting”"),
               DeskText::title(p1, true) == QStringLiteral("Notion") &&
                   DeskText::title(meeting, true) == QStringLiteral("Meeting"),
               QString());
    }
    report(QStringLiteral("notion: “Terminé” and “Complete” mean done, “In progress” does not"),
           NotionParse::isDoneWord(QStringLiteral("Terminé")) &&
               NotionParse::isDoneWord(QStringLiteral(" Complete")) &&
               !NotionParse::isDoneWord(QStringLiteral("In progress")),
           QString());
}

} // namespace CalendarSelfTest
