#include "CalendarFixture.h"
#include "Desk/calendar/CalendarModel.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int kCalendarStoreBound = 10'000; // ms: a loaded machine is slow, never this slow

const QTimeZone kCalendarStoreZone(QByteArrayLiteral("Europe/Istanbul"));
const QString kUser = QStringLiteral("solario@example.com");
const QString kWork = kUser + QStringLiteral("/work");

QDateTime storeLocal(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), kCalendarStoreZone).toUTC();
}

// Thursdays and Fridays at 09:00 from 1 October, eight times; the 16th is
// left out and the 9th moved to 14:00.
const QByteArray kWeekly = R"(BEGIN:VEVENT
UID:weekly-1
SUMMARY:  Standup
DTSTART;TZID=Europe/Istanbul:20261001T090000
DTEND;TZID=Europe/Istanbul:20261001T093000
RRULE:FREQ=WEEKLY;BYDAY=TH,FR;COUNT=8
EXDATE;TZID=Europe/Istanbul:20261016T090000
DESCRIPTION:Agenda\nJoin: https://us06web.zoom.us/j/8312345678?pwd=Kv7q2\nThanks
ATTENDEE;CN=Solario:mailto:SOLARIO@example.com
ATTENDEE;CN=" Tarek Pseudo ":mailto:tarek@example.com
ATTENDEE:mailto:anon@example.com
ATTENDEE;CN=zirano@example.com:mailto:zirano@example.com
END:VEVENT
BEGIN:VEVENT
UID:weekly-1
RECURRENCE-ID;TZID=Europe/Istanbul:20261009T090000
SUMMARY:Standup (moved)
DTSTART;TZID=Europe/Istanbul:20261009T140000
DTEND;TZID=Europe/Istanbul:20261009T143000
END:VEVENT
)";

// +04:00 all year, a zone only this file names
const QByteArray kGulf = R"(BEGIN:VTIMEZONE
TZID:Gulf Time
BEGIN:STANDARD
DTSTART:19700101T000000
TZOFFSETFROM:+0400
TZOFFSETTO:+0400
TZNAME:GST
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
UID:gulf
SUMMARY:Dubai call
DTSTART;TZID=Gulf Time:20261008T160000
DTEND;TZID=Gulf Time:20261008T163000
LOCATION:meet.google.com/abc-defg-hij
END:VEVENT
)";

const QByteArray kNewYork = R"(BEGIN:VEVENT
UID:ny
SUMMARY:New York sync
DTSTART;TZID=America/New_York:20261008T090000
DURATION:PT45M
URL:https://teams.microsoft.com/l/meetup-join/19%3Ameeting
DESCRIPTION:https://zoom.us/j/1
END:VEVENT
)";

void writeFixture(StoreFolder& s)
{
    s.calendar(kWork, QStringLiteral("Work"), QStringLiteral("#3366CC"));
    s.calendar(kUser + QStringLiteral("/old"), QStringLiteral("Archive"), QStringLiteral("blue"));
    s.calendar(QStringLiteral("home/family"), QStringLiteral("Family"),
               QStringLiteral("#FF000080"));
    s.calendar(QStringLiteral("home/zeta"));
    s.ics(kWork + QStringLiteral("/weekly.ics"), kWeekly);
    s.ics(kWork + QStringLiteral("/gulf.ics"), kGulf);
    s.ics(kWork + QStringLiteral("/ny.ics"), kNewYork);
    s.ics(kWork + QStringLiteral("/night.ics"), "BEGIN:VEVENT\nUID:night\nSUMMARY:Night shift\n"
                                                "DTSTART:20261007T190000Z\nDTEND:20261007T220000Z\n"
                                                "END:VEVENT\n");
    s.ics(kWork + QStringLiteral("/floating.ics"),
          "BEGIN:VEVENT\nUID:desk\nSUMMARY:Desk hour\n"
          "DTSTART:20261008T100000\nDTEND:20261008T110000\n"
          "END:VEVENT\n");
    s.ics(kWork + QStringLiteral("/holiday.ics"),
          "BEGIN:VEVENT\nUID:holiday\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20261009\nEND:VEVENT\n");
    s.ics(kWork + QStringLiteral("/review.ics"), "BEGIN:VEVENT\nSUMMARY:Early review\n"
                                                 "DTSTART:20261009T060000Z\nEND:VEVENT\n");
    s.ics(kWork + QStringLiteral("/later.ics"), "BEGIN:VEVENT\nUID:later\nSUMMARY:Later\n"
                                                "DTSTART:20261011T060000Z\nEND:VEVENT\n");
    s.ics(QStringLiteral("home/family/school.ics"),
          "BEGIN:VEVENT\nUID:school\nSUMMARY:School run\n"
          "DTSTART;TZID=Europe/Istanbul:20261008T080000\nDURATION:PT30M\nEND:VEVENT\n");
    s.ics(kUser + QStringLiteral("/old/old.ics"),
          "BEGIN:VEVENT\nUID:old\nSUMMARY:Old\nDTSTART:20261008T110000Z\nEND:VEVENT\n");
}

// The model over a real folder store, on 8 October 2026 at 12:00 in Istanbul.
struct CalendarStoreRig
{
    explicit CalendarStoreRig(const QString& root, bool on = true,
                              std::function<bool(const QString&)> canRead = {})
        : readable(std::move(canRead))
        , settings(Defaults::inMemory({{QStringLiteral("desk.calendar.on"), on}}))
        , model({.openStore =
                     [this, root] {
                         ++opened;
                         return CalendarStore::openFolder(root, readable);
                     },
                 .queue = queue,
                 .timer = timer,
                 .settings = *settings,
                 .now = [] { return storeLocal(8, 12); },
                 .zone = [] { return kCalendarStoreZone; }})
    {}

    // Waits for the read a reload set off, on a worker thread, to land.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !model.loading(); }, kCalendarStoreBound);
    }

    QStringList titles() const
    {
        QStringList t;
        for (const DeskEvent& e : model.events())
            t << e.title;
        return t;
    }

    int opened = 0;
    std::function<bool(const QString&)> readable; // empty: the system's check
    FakeWorkQueue queue;
    FakeStrictTimer timer;
    std::unique_ptr<Defaults> settings;
    CalendarModel model;
};

std::optional<DeskEvent> titled(const CalendarModel& m, const QString& title)
{
    for (const DeskEvent& e : m.events())
        if (e.title == title)
            return e;
    return std::nullopt;
}

TEST(CalendarStore, LoadsTodayAndTomorrowInAgendaOrder)
{
    StoreFolder store;
    writeFixture(store);
    CalendarStoreRig rig(store.root());
    rig.model.start();
    ASSERT_TRUE(rig.settled());

    ASSERT_EQ(rig.model.access(), CalendarModel::Access::granted);
    EXPECT_EQ(rig.titles(),
              (QStringList{"Night shift", "School run", "Standup", "Desk hour", "Old", "Dubai call",
                           "New York sync", "Holiday", "Early review", "Standup (moved)"}));

    QStringList calendars;
    for (const DeskCalendar& c : rig.model.calendars())
        calendars << c.source + u'/' + c.title;
    EXPECT_EQ(calendars,
              (QStringList{"home/Family", "home/zeta", kUser + "/Archive", kUser + "/Work"}));
    EXPECT_EQ(rig.model.calendars().first().color, (DeskRGB{1, 0, 0}));
    EXPECT_EQ(rig.model.calendars().at(2).color, std::nullopt) << "\"blue\" is no colour";

    const std::optional<DeskEvent> standup = titled(rig.model, "Standup");
    ASSERT_TRUE(standup);
    EXPECT_EQ(standup->ekID, "weekly-1");
    EXPECT_EQ(standup->id, DeskEvent::occurrenceID("weekly-1", storeLocal(8, 9)));
    EXPECT_EQ(standup->start, storeLocal(8, 9));
    EXPECT_EQ(standup->end, storeLocal(8, 9, 30));
    EXPECT_FALSE(standup->allDay);
    EXPECT_EQ(standup->calendarID, kWork);
    EXPECT_EQ(standup->calendarTitle, "Work");
    EXPECT_EQ(standup->color, (DeskRGB{0.2, 0.4, 0.8}));
    EXPECT_EQ(standup->attendees, QStringList{"Tarek Pseudo"})
        << "not the user, not an address, not a participant without a name";
    ASSERT_TRUE(standup->link);
    EXPECT_EQ(standup->link->service, "Zoom") << "from the notes";
    EXPECT_EQ(standup->notion, std::nullopt);

    const std::optional<DeskEvent> moved = titled(rig.model, "Standup (moved)");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->ekID, "weekly-1");
    EXPECT_EQ(moved->start, storeLocal(9, 14));
    EXPECT_EQ(moved->link, std::nullopt) << "an override carries its own fields";

    const std::optional<DeskEvent> gulf = titled(rig.model, "Dubai call");
    ASSERT_TRUE(gulf);
    EXPECT_EQ(gulf->start, QDateTime(QDate(2026, 10, 8), QTime(12, 0), QTimeZone::utc()))
        << "read in the file's own VTIMEZONE";
    EXPECT_EQ(gulf->link->service, "Google Meet") << "from the location";

    const std::optional<DeskEvent> ny = titled(rig.model, "New York sync");
    ASSERT_TRUE(ny);
    EXPECT_EQ(ny->start, QDateTime(QDate(2026, 10, 8), QTime(13, 0), QTimeZone::utc()))
        << "a zone only the system knows";
    EXPECT_EQ(ny->end, ny->start.addSecs(45 * 60));
    EXPECT_EQ(ny->link->service, "Teams") << "the event's own URL first";

    EXPECT_EQ(titled(rig.model, "Desk hour")->start, storeLocal(8, 10))
        << "floating: the model's zone";
    const std::optional<DeskEvent> holiday = titled(rig.model, "Holiday");
    ASSERT_TRUE(holiday);
    EXPECT_TRUE(holiday->allDay);
    EXPECT_EQ(holiday->start, storeLocal(9, 0));
    EXPECT_EQ(holiday->end, storeLocal(10, 0)) << "a DATE without an end lasts one day";
    const std::optional<DeskEvent> review = titled(rig.model, "Early review");
    ASSERT_TRUE(review);
    EXPECT_EQ(review->ekID, "review") << "no UID: the file's name";
    EXPECT_EQ(review->end, review->start) << "a DATE-TIME without an end has no length";
    EXPECT_EQ(titled(rig.model, "Night shift")->start, storeLocal(7, 22))
        << "an occurrence crossing the window's start is kept";
}

TEST(CalendarStore, AHiddenCalendarStaysListedAndItsEventsAreNotRead)
{
    StoreFolder store;
    writeFixture(store);
    CalendarStoreRig rig(store.root());
    rig.model.start();
    ASSERT_TRUE(rig.settled());
    rig.model.setShown(QStringLiteral("home/family"), false);
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.model.calendars().size(), 4);
    EXPECT_FALSE(titled(rig.model, "School run"));
    EXPECT_TRUE(titled(rig.model, "Standup"));
    EXPECT_EQ(rig.settings->array("desk.calendar.hidden"), QVariantList{"home/family"});

    rig.model.setShown(QStringLiteral("home/family"), true);
    ASSERT_TRUE(rig.settled());
    EXPECT_TRUE(titled(rig.model, "School run"));
    EXPECT_EQ(rig.settings->array("desk.calendar.hidden"), QVariantList{});
}

TEST(CalendarStore, AWeekOfOccurrencesLessTheExcludedOne)
{
    StoreFolder store;
    writeFixture(store);
    const std::unique_ptr<CalendarStore> s = CalendarStore::openFolder(store.root());
    QList<QDateTime> starts;
    for (const CalendarStore::Event& e :
         s->events({kWork}, storeLocal(12, 0), storeLocal(19, 0), kCalendarStoreZone))
        if (e.eventID == "weekly-1")
            starts << e.start;
    EXPECT_EQ(starts, QList<QDateTime>{storeLocal(15, 9)}) << "the 16th is an EXDATE";

    starts.clear();
    for (const CalendarStore::Event& e :
         s->events({kWork}, storeLocal(1, 0), storeLocal(12, 0), kCalendarStoreZone))
        if (e.eventID == "weekly-1")
            starts << e.start;
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (QList<QDateTime>{storeLocal(1, 9), storeLocal(2, 9), storeLocal(8, 9),
                                        storeLocal(9, 14)}));

    EXPECT_TRUE(s->events({QStringLiteral("home/family")}, storeLocal(20, 0), storeLocal(27, 0),
                          kCalendarStoreZone)
                    .isEmpty());
}

// A file that cannot be read is left out whole; an event that cannot be read
// only itself, its file's other events stay.
TEST(CalendarStore, BadFilesAndBadEventsAreLeftOutAndTheOthersLoad)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    StoreFolder store;
    writeFixture(store);
    const QByteArray kept = "BEGIN:VEVENT\nUID:kept\nSUMMARY:Kept\n"
                            "DTSTART:20261008T150000Z\nEND:VEVENT\n";
    store.write(kWork + QStringLiteral("/broken.ics"), "this is not a calendar\n");
    store.ics(kWork + QStringLiteral("/nostart.ics"),
              "BEGIN:VEVENT\nUID:x\nSUMMARY:No start\nEND:VEVENT\n" + kept);
    store.ics(kWork + QStringLiteral("/nowhere.ics"),
              kept + "BEGIN:VEVENT\nUID:y\nSUMMARY:Nowhere\n"
                     "DTSTART;TZID=Mars/Olympus:20261008T100000\nEND:VEVENT\n");
    store.ics(kWork + QStringLiteral("/badrule.ics"),
              "BEGIN:VEVENT\nUID:z\nSUMMARY:Bad rule\nDTSTART:20261008T100000Z\n"
              "RRULE:FREQ=SOMETIMES\nEND:VEVENT\n" +
                  kept);
    ASSERT_TRUE(store.fifo(kWork + QStringLiteral("/pipe.ics")));
    QFile::link(store.root() + u'/' + kWork + QStringLiteral("/night.ics"),
                store.root() + u'/' + kWork + QStringLiteral("/link.ics"));
    // sparse: past the cap without the disk it names
    QFile big(store.root() + u'/' + kWork + QStringLiteral("/big.ics"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(65 * 1024 * 1024));
    big.close();

    CalendarStoreRig rig(store.root());
    testing::internal::CaptureStdout();
    rig.model.start();
    const bool settled = rig.settled();
    rig.model.reload();
    const bool again = rig.settled();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(settled && again) << out.toStdString();

    EXPECT_EQ(rig.model.events().size(), 13) << rig.titles().join(", ").toStdString();
    EXPECT_EQ(rig.titles().count(QStringLiteral("Kept")), 3);
    const QString folder = store.root() + u'/' + kWork + u'/';
    for (const char* name : {"broken.ics", "pipe.ics", "link.ics", "big.ics"})
        EXPECT_EQ(
            out.count(QStringLiteral("[desk] left out ") + folder + QString::fromLatin1(name)), 1)
            << name << " once over two reloads\n"
            << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[desk] left out ") + folder +
                             QStringLiteral("big.ics: larger than 64 MB")))
        << out.toStdString();
    for (const auto& [name, line] :
         {std::pair{"nostart.ics", "left out the event x: no start"},
          std::pair{"nowhere.ics", "left out the event y: unknown time zone \"Mars/Olympus\""},
          std::pair{"badrule.ics", "left out the event z: a rule that cannot be read"}})
        EXPECT_EQ(out.count(QStringLiteral("[desk] ") + folder + QString::fromLatin1(name) +
                            QStringLiteral(": ") + QString::fromLatin1(line)),
                  1)
            << name << "\n"
            << out.toStdString();
}

TEST(CalendarStore, AccessOfTheFolder)
{
    using A = CalendarModel::Access;
    struct Raw
    {
        int raw;
        A want;
    };
    for (const Raw& r :
         {Raw{0, A::notAsked}, Raw{1, A::restricted}, Raw{2, A::denied}, Raw{3, A::granted},
          Raw{4, A::writeOnly}, Raw{5, A::denied}, Raw{7, A::denied}, Raw{-1, A::denied}}) {
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(CalendarModel::accessOf(r.raw), r.want);
    }

    {
        SCOPED_TRACE("no_root_then_enable");
        StoreFolder store;
        CalendarStoreRig rig(store.root(), false);
        rig.model.start();
        ASSERT_TRUE(rig.settled());
        EXPECT_EQ(rig.model.access(), A::notAsked);
        rig.model.enable();
        ASSERT_TRUE(rig.settled());
        EXPECT_EQ(rig.model.access(), A::granted);
        EXPECT_TRUE(rig.model.enabled());
        EXPECT_EQ(rig.settings->boolValue("desk.calendar.on"), true);
        EXPECT_EQ(rig.opened, 2) << "the store is opened again on the first grant";
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(store.root()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        QFile name(store.root() + QStringLiteral("/local/calendar/displayname"));
        ASSERT_TRUE(name.open(QIODevice::ReadOnly));
        EXPECT_EQ(name.readAll(), "Calendar\n");
        ASSERT_EQ(rig.model.calendars().size(), 1);
        EXPECT_EQ(rig.model.calendars().first(),
                  (DeskCalendar{.id = "local/calendar", .title = "Calendar", .source = "local"}));
    }
    {
        SCOPED_TRACE("root_is_a_file");
        StoreFolder store;
        QFile(store.root()).open(QIODevice::WriteOnly);
        CalendarStoreRig rig(store.root(), false);
        rig.model.start();
        ASSERT_TRUE(rig.settled());
        EXPECT_EQ(rig.model.access(), A::denied);
        rig.model.enable();
        ASSERT_TRUE(rig.settled());
        EXPECT_FALSE(rig.model.enabled());
        EXPECT_EQ(rig.settings->boolValue("desk.calendar.on"), false);
        EXPECT_TRUE(QFileInfo(store.root()).isFile());
    }
    {
        SCOPED_TRACE("creation_fails");
        StoreFolder store;
        QFile(store.base() + QStringLiteral("/plain")).open(QIODevice::WriteOnly);
        CalendarStoreRig rig(store.base() + QStringLiteral("/plain/calendars"), false);
        rig.model.start();
        ASSERT_TRUE(rig.settled());
        EXPECT_EQ(rig.model.access(), A::notAsked);
        rig.model.enable();
        ASSERT_TRUE(rig.settled());
        EXPECT_EQ(rig.model.access(), A::denied);
        EXPECT_FALSE(rig.model.enabled());
        EXPECT_EQ(rig.opened, 1);
    }
    {
        SCOPED_TRACE("root_not_readable");
        StoreFolder store;
        writeFixture(store);
        CalendarStoreRig rig(store.root(), true, [](const QString&) { return false; });
        rig.model.start();
        ASSERT_TRUE(rig.settled());
        EXPECT_EQ(rig.model.access(), A::denied);
        EXPECT_TRUE(rig.model.events().isEmpty());
    }
}

// A fresh store per step: its watch starts with its first read.
TEST(CalendarStore, TheWatchSeesNewFilesEditsInPlaceAndNewCalendars)
{
    StoreFolder store;
    writeFixture(store);
    const auto watched = [&] {
        std::unique_ptr<CalendarStore> s = CalendarStore::openFolder(store.root());
        QStringList ids;
        for (const CalendarStore::Calendar& c : s->calendars())
            ids << c.id;
        s->events(ids, storeLocal(8, 0), storeLocal(10, 0), kCalendarStoreZone);
        return s;
    };
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a_new_file",
         [&] {
             store.ics(kWork + QStringLiteral("/new.ics"), "BEGIN:VEVENT\nUID:n\n"
                                                           "DTSTART:20261008T100000Z\n"
                                                           "END:VEVENT\n");
         }},
        {"a_file_rewritten_in_place",
         [&] {
             QFile f(store.root() + u'/' + kWork + QStringLiteral("/night.ics"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(f.size());
             f.write("\r\n");
         }},
        {"a_file_renamed_into_place",
         [&] {
             // written outside the store: only the rename happens in it
             QFile f(store.base() + QStringLiteral("/sync.part"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
             f.close();
             ASSERT_TRUE(QFile::rename(f.fileName(), store.root() + u'/' + kWork +
                                                         QStringLiteral("/synced.ics")));
         }},
        {"a_file_removed",
         [&] { ASSERT_TRUE(QFile::remove(store.root() + u'/' + kWork + "/later.ics")); }},
        {"a_new_calendar", [&] { QDir().mkpath(store.root() + QStringLiteral("/home/new")); }},
        {"a_new_account", [&] { QDir().mkpath(store.root() + QStringLiteral("/work")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::unique_ptr<CalendarStore> s = watched();
        QSignalSpy changed(s.get(), &CalendarStore::changed);
        step.change();
        EXPECT_TRUE(changed.count() > 0 || changed.wait(kCalendarStoreBound));
    }
}

TEST(CalendarStore, WritesKeptEventsAsFilesAllOrNone)
{
    StoreFolder folder;
    folder.calendar(kWork, QStringLiteral("Work"));
    int failAt = 0; // the write that fails, from 1; 0 for none
    int writes = 0;
    const auto store = CalendarStore::openFolder(
        folder.root(), {}, [&](const QString& path, const QByteArray& bytes) {
            if (++writes == failAt)
                return false;
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        });
    const auto files = [&] {
        return QDir(folder.root() + u'/' + kWork).entryList({QStringLiteral("*.ics")}, QDir::Files);
    };
    const CalendarStore::NewEvent dinner{.calendarID = kWork,
                                         .title = QStringLiteral("Dinner, at 8; with \\ friends"),
                                         .start = storeLocal(17, 20, 30),
                                         .end = storeLocal(17, 22),
                                         .location = QStringLiteral("Le Petit Jardin")};
    const CalendarStore::NewEvent fair{.calendarID = kWork,
                                       .title = QStringLiteral("Fair ") + QString(80, u'é'),
                                       .start = QDate(2026, 10, 20).startOfDay(kCalendarStoreZone),
                                       .end = QDate(2026, 10, 20).startOfDay(kCalendarStoreZone),
                                       .allDay = true};

    // a failure at the second file takes the first away again
    failAt = 2;
    ASSERT_TRUE(store->save(dinner, false));
    ASSERT_TRUE(store->save(fair, false));
    EXPECT_TRUE(files().isEmpty()) << "nothing is written before the commit";
    EXPECT_FALSE(store->commit());
    EXPECT_FALSE(store->error().isEmpty());
    EXPECT_TRUE(files().isEmpty());

    failAt = 0;
    ASSERT_TRUE(store->save(dinner, false));
    store->reset();
    ASSERT_TRUE(store->save(fair, false));
    ASSERT_TRUE(store->save(dinner, true));
    const QStringList written = files();
    ASSERT_EQ(written.size(), 2) << "the reset batch and the failed one are not written";

    QList<CalendarStore::Event> back =
        store->events({kWork}, storeLocal(17, 0), storeLocal(21, 0), kCalendarStoreZone);
    ASSERT_EQ(back.size(), 2);
    std::sort(back.begin(), back.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    EXPECT_EQ(back[0].title, dinner.title);
    EXPECT_EQ(back[0].location, "Le Petit Jardin");
    EXPECT_EQ(back[0].end.toUTC(), storeLocal(17, 22));
    EXPECT_EQ(back[1].title, fair.title);
    EXPECT_TRUE(back[1].allDay);
    EXPECT_EQ(back[1].start, QDate(2026, 10, 20).startOfDay(kCalendarStoreZone));
    for (const QString& name : written) {
        SCOPED_TRACE(name.toStdString());
        QFile f(folder.root() + u'/' + kWork + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains("UID:" + name.chopped(4).toUtf8() + "\r\n"));
        EXPECT_TRUE(text.contains("\r\nDTSTAMP:"));
        for (const QByteArray& line : text.split('\n'))
            EXPECT_LE(line.size(), 76) << "folded at 75 bytes";
        if (text.contains("VALUE=DATE")) {
            EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20261020\r\nDTEND;VALUE=DATE:20261021"));
        } else {
            EXPECT_TRUE(text.contains("DTSTART:20261017T173000Z\r\nDTEND:20261017T190000Z"));
        }
    }

    // an unknown calendar keeps nothing
    EXPECT_FALSE(store->save({.calendarID = QStringLiteral("../x"),
                              .title = "x",
                              .start = storeLocal(17, 9),
                              .end = storeLocal(17, 10)},
                             true));
}

// Rules libical would walk for minutes or for good, each in a file beside an
// ordinary event, and rules whose walk starts at the span or must stop at its
// last day that can hold them: every read ends, the ordinary events stay, and
// a rule left out is named once.
TEST(CalendarStore, EveryRuleEndsAndAHostileOneLosesOnlyItself)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    const auto hourly = [](int from, int step) {
        QList<QDateTime> starts;
        for (int day : {8, 9})
            for (int hour = from; hour < 24; hour += step)
                starts << storeLocal(day, hour);
        return starts;
    };
    struct Row
    {
        const char* uid;
        const char* start;
        const char* rule;
        QList<QDateTime> shows = {}; // the rule's starts in the span
        bool leftOut = false;        // named in a line
    };
    const Row rows[] = {
        {"minutely_never",
         "20260105T090000Z",
         "FREQ=MINUTELY;BYDAY=MO;BYMONTH=2;BYMONTHDAY=31",
         {},
         true},
        {"secondly_never", "20260101T090000Z", "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=31", {}, true},
        {"hourly_never", "20260101T090000Z", "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=31", {}, true},
        {"leap_second_only", "20260101T090000Z", "FREQ=SECONDLY;BYSECOND=60", {}, true},
        {"secondly_since_1970_counted",
         "19700101T000000Z",
         "FREQ=SECONDLY;COUNT=2000000000",
         {},
         true},
        {"impossible_count",
         "20260101T090000Z",
         "FREQ=DAILY;COUNT=10;BYMONTH=4;BYMONTHDAY=31",
         {},
         true},
        {"monthly_never",
         "20260101T090000Z",
         "FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4,6,9,11",
         {},
         true},
        {"hourly_since_2012", "20120101T010000Z", "FREQ=HOURLY;INTERVAL=3", hourly(1, 3)},
        {"hourly_since_2012_counted", "20120101T000000Z", "FREQ=HOURLY;COUNT=200000", hourly(0, 1)},
        {"thursday_the_8th_until",
         "20250101T090000Z",
         "FREQ=DAILY;BYMONTH=10;BYMONTHDAY=8;BYDAY=TH;UNTIL=20301231T000000Z",
         {storeLocal(8, 12)}},
        {"last_friday_monthly", "20250131T090000Z", "FREQ=MONTHLY;BYDAY=-1FR"},
        {"every_third_day", "20260102T090000Z", "FREQ=DAILY;INTERVAL=3", {storeLocal(8, 12)}},
        {"twice_a_day_counted",
         "20261001T060000Z",
         "FREQ=DAILY;COUNT=16;BYHOUR=6,18",
         {storeLocal(8, 9), storeLocal(8, 21)}},
        {"second_thursday_yearly",
         "20201008T090000Z",
         "FREQ=YEARLY;BYMONTH=10;BYDAY=2TH",
         {storeLocal(8, 12)}},
        {"fortnightly_two_days",
         "20260924T090000Z",
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=TH,FR",
         {storeLocal(8, 12), storeLocal(9, 12)}},
        // every fifth hour from 10:00 UTC: of the listed hours only those it reaches
        {"hourly_in_its_own_steps",
         "20261007T100000Z",
         "FREQ=HOURLY;INTERVAL=5;BYHOUR=6,7;BYMINUTE=5",
         {storeLocal(8, 9, 5), storeLocal(9, 10, 5)}},
        {"secondly_at_noon",
         "20261001T000000Z",
         "FREQ=SECONDLY;BYHOUR=12;BYMINUTE=0;BYSECOND=0,30",
         {storeLocal(8, 15), storeLocal(8, 15).addSecs(30), storeLocal(9, 15),
          storeLocal(9, 15).addSecs(30)}},
    };
    StoreFolder store;
    store.calendar(kWork, QStringLiteral("Work"));
    for (const Row& r : rows)
        store.ics(kWork + u'/' + QString::fromLatin1(r.uid) + QStringLiteral(".ics"),
                  QByteArray("BEGIN:VEVENT\nUID:") + r.uid + "\nDTSTART:" + r.start +
                      "\nDURATION:PT30M\nRRULE:" + r.rule +
                      "\nEND:VEVENT\n"
                      "BEGIN:VEVENT\nUID:ordinary-" +
                      r.uid + "\nDTSTART:20261008T150000Z\nEND:VEVENT\n");
    const std::unique_ptr<CalendarStore> s = CalendarStore::openFolder(store.root());
    testing::internal::CaptureStdout();
    const QList<CalendarStore::Event> events =
        s->events({kWork}, storeLocal(8, 0), storeLocal(10, 0), kCalendarStoreZone);
    s->events({kWork}, storeLocal(8, 0), storeLocal(10, 0), kCalendarStoreZone);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.uid);
        const QString uid = QString::fromLatin1(r.uid);
        QList<QDateTime> starts;
        int ordinary = 0;
        for (const CalendarStore::Event& e : events) {
            if (e.eventID == uid)
                starts << e.start;
            ordinary += e.eventID == QStringLiteral("ordinary-") + uid;
        }
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts, r.shows);
        EXPECT_EQ(ordinary, 1);
        // the rule as libical writes it back, its parts in its own order
        const QRegularExpression named(QStringLiteral("left out the rule FREQ=\\S+ of %1: ")
                                           .arg(QRegularExpression::escape(uid)));
        EXPECT_EQ(out.count(named), r.leftOut ? 1 : 0) << out.toStdString();
    }
}

// A calendar is a folder of files right under the root or inside an
// account's folder; a folder that is neither is told once. The user's own
// address, when set, decides who the attendee filter leaves out.
TEST(CalendarStore, FlatAndAccountFoldersAndTheUsersOwnAddress)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    StoreFolder store;
    const QByteArray meeting = "BEGIN:VEVENT\nUID:m\nSUMMARY:Planning\n"
                               "DTSTART:20261008T100000Z\n"
                               "ATTENDEE;CN=Me:mailto:me@home.example\n"
                               "ATTENDEE;CN=Tarek:mailto:tarek@example.com\nEND:VEVENT\n";
    store.calendar(QStringLiteral("flat"));
    store.ics(QStringLiteral("flat/planning.ics"), meeting);
    store.calendar(QStringLiteral("acc/cal"), QStringLiteral("Team"));
    store.ics(QStringLiteral("acc/cal/lunch.ics"),
              "BEGIN:VEVENT\nUID:l\nSUMMARY:Lunch\nDTSTART:20261008T090000Z\nEND:VEVENT\n");
    QDir().mkpath(store.root() + QStringLiteral("/empty"));

    CalendarStoreRig rig(store.root());
    testing::internal::CaptureStdout();
    rig.model.start();
    const bool settled = rig.settled();
    const std::optional<DeskEvent> before = titled(rig.model, "Planning");
    rig.settings->set(QStringLiteral("desk.calendar.me"), QStringLiteral(" ME@home.example "));
    rig.model.reload();
    const bool again = rig.settled();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(settled && again) << out.toStdString();

    QStringList calendars;
    for (const DeskCalendar& c : rig.model.calendars())
        calendars << c.id + u'|' + c.source + u'|' + c.title;
    EXPECT_EQ(calendars, (QStringList{"flat||flat", "acc/cal|acc|Team"}));
    EXPECT_EQ(rig.titles(), (QStringList{"Lunch", "Planning"}));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->attendees, (QStringList{"Me", "Tarek"})) << "a flat calendar has no account";
    EXPECT_EQ(titled(rig.model, "Planning")->attendees, QStringList{"Tarek"});
    EXPECT_EQ(out.count(QStringLiteral("[desk] ") + store.root() +
                        QStringLiteral("/empty holds no calendar")),
              1)
        << out.toStdString();
}

} // namespace
