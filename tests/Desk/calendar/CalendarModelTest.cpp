#include "Desk/calendar/CalendarModel.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeTimeEvents.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/kernel/StrictTimer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

namespace {

constexpr int kBound = 10'000; // ms

const QTimeZone kZone(QByteArrayLiteral("Europe/Istanbul"));

QDateTime local(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute, second), kZone).toUTC();
}

CalendarStore::Event item(const char* id, const QDateTime& start, int minutes,
                          const char* calendar = "acc/work")
{
    return {.eventID = QString::fromUtf8(id),
            .calendarID = QString::fromUtf8(calendar),
            .title = QString::fromUtf8(id),
            .start = start,
            .end = start.addSecs(minutes * 60)};
}

// The model over a fake store, a fake timer and a clock the test moves.
struct CalendarModelRig
{
    explicit CalendarModelRig(bool on = true)
        : state(std::make_shared<FakeCalendarStore::State>())
        , settings(Defaults::inMemory({{QStringLiteral("desk.calendar.on"), on}}))
        , model({.openStore = FakeCalendarStore::opener(state),
                 .queue = queue,
                 .timer = timer,
                 .settings = *settings,
                 .time = &time,
                 .now = [this] { return clock; },
                 .zone = [] { return kZone; },
                 .openUrl =
                     [this](const QUrl& url) {
                         opened << url;
                         return openWorks;
                     },
                 .readInPlace = true})
    {
        state->calendars = {{.id = "acc/work", .title = "Work", .source = "acc"}};
    }

    std::shared_ptr<FakeCalendarStore::State> state;
    QDateTime clock = local(8, 9, 40);
    FakeWorkQueue queue;
    FakeStrictTimer timer;
    FakeTimeEvents time;
    std::unique_ptr<Defaults> settings;
    QList<QUrl> opened;
    bool openWorks = true;
    CalendarModel model;
};

TEST(CalendarModel, StoreChangesWithinTheDebounceMakeOneReload)
{
    CalendarModelRig r;
    r.model.start();
    ASSERT_EQ(r.state->eventReads, 1);
    for (double t : {0.0, 0.1, 0.2}) {
        r.queue.advanceTo(t);
        FakeCalendarStore::push(*r.state);
    }
    r.queue.advanceTo(0.299);
    EXPECT_EQ(r.state->eventReads, 1);
    r.queue.advanceTo(0.3);
    EXPECT_EQ(r.state->eventReads, 2) << "one reload, 0.3 s after the first change";
    r.queue.advanceTo(5);
    EXPECT_EQ(r.state->eventReads, 2);

    // the day, clock and zone changes and a wake use the same debounce
    r.time.newDay();
    r.time.setClock();
    r.queue.advance(1);
    EXPECT_EQ(r.state->eventReads, 3);
}

TEST(CalendarModel, ObserversAreInstalledOnceAndFollowAReopenedStore)
{
    CalendarModelRig r(false);
    r.state->status = CalendarStore::notDetermined;
    r.model.start();
    r.model.start();
    EXPECT_EQ(r.model.access(), CalendarModel::Access::notAsked);
    r.model.enable();
    EXPECT_EQ(r.state->opened, 2);
    r.model.start(); // the agenda window opening again
    const int reads = r.state->eventReads;
    FakeCalendarStore::push(*r.state);
    r.queue.advance(1);
    EXPECT_EQ(r.state->eventReads, reads + 1) << "the reopened store's changes reach the model";
}

TEST(CalendarModel, ChangeListenersRunOnChangeFirstThenTheHooksInOrder)
{
    CalendarModelRig r;
    QStringList calls;
    r.model.onChange = [&] { calls << "onChange"; };
    r.model.alsoOnChange.push_back([&] { calls << "first"; });
    r.model.alsoOnChange.push_back([&] { calls << "second"; });
    r.model.start();
    EXPECT_EQ(calls, (QStringList{"onChange", "first", "second"}));
    calls.clear();
    r.model.disable();
    EXPECT_EQ(calls, (QStringList{"onChange", "first", "second"}));
}

TEST(CalendarModel, TheTimerAimsAtTheNextBoundaryAndMidnightReloads)
{
    CalendarModelRig r;
    r.state->events = {item("e", local(8, 10), 60), item("a", local(8, 0), 1440)};
    r.state->events[1].allDay = true;
    r.model.start();
    ASSERT_TRUE(r.timer.due);
    EXPECT_EQ(*r.timer.due, local(8, 9, 50));
    EXPECT_FALSE(r.model.napHeld());

    // each firing on the same day ticks: a new stamp, no new read
    const int reads = r.state->eventReads;
    for (const QDateTime& at :
         {local(8, 9, 50), local(8, 9, 53), local(8, 9, 58), local(8, 10), local(8, 11)}) {
        SCOPED_TRACE(at.toString(Qt::ISODate).toStdString());
        ASSERT_EQ(r.timer.due, at);
        r.clock = at;
        r.timer.fire();
        EXPECT_EQ(r.model.stamp(), at);
        EXPECT_EQ(r.model.napHeld(), at == local(8, 9, 53)) << "held from T−7 to T−2";
    }
    EXPECT_EQ(r.state->eventReads, reads);
    ASSERT_EQ(r.timer.due, local(9, 0));
    r.clock = local(9, 0, 0, 2);
    r.timer.fire();
    EXPECT_EQ(r.state->eventReads, reads + 1) << "midnight reloads the two days";
    EXPECT_EQ(r.timer.due, local(10, 0));
}

TEST(CalendarModel, AccessLostClearsAndDisableStopsTheClock)
{
    CalendarModelRig r;
    r.state->events = {item("e", local(8, 10), 60)};
    r.model.start();
    ASSERT_EQ(r.model.events().size(), 1);
    r.state->status = CalendarStore::denied;
    int changes = 0;
    r.model.onChange = [&] { ++changes; };
    r.model.reload();
    EXPECT_EQ(r.model.access(), CalendarModel::Access::denied);
    EXPECT_TRUE(r.model.events().isEmpty());
    EXPECT_TRUE(r.model.calendars().isEmpty());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(r.timer.due) << "the last timer stays until it fires";

    r.state->status = CalendarStore::fullAccess;
    r.model.reload();
    r.model.disable();
    EXPECT_FALSE(r.timer.due);
    EXPECT_EQ(r.settings->boolValue("desk.calendar.on"), false);
    const int reads = r.state->eventReads;
    FakeCalendarStore::push(*r.state);
    r.queue.advance(1);
    EXPECT_EQ(r.state->eventReads, reads) << "a reload while off does nothing";
}

TEST(CalendarModel, EnableActsOnTheAccessItHolds)
{
    {
        SCOPED_TRACE("denied");
        CalendarModelRig r(false);
        r.state->status = CalendarStore::denied;
        r.model.start();
        r.model.enable();
        EXPECT_FALSE(r.model.enabled());
        EXPECT_EQ(r.settings->boolValue("desk.calendar.on"), false);
        EXPECT_EQ(r.state->requests, 0) << "no request once answered";
    }
    {
        SCOPED_TRACE("refused_request");
        CalendarModelRig r(false);
        r.state->status = CalendarStore::notDetermined;
        r.state->grant = false;
        r.model.start();
        r.model.enable();
        EXPECT_EQ(r.model.access(), CalendarModel::Access::denied);
        EXPECT_FALSE(r.model.enabled());
        EXPECT_EQ(r.state->opened, 1) << "the store is replaced only on a grant";
    }
}

TEST(CalendarModel, LookupsCoverTheCalendarAndTheNotionItems)
{
    CalendarModelRig r;
    r.state->events = {item("cal", local(8, 15), 60)};
    r.model.start();
    DeskEvent notion;
    notion.id = QStringLiteral("notion:p@1");
    notion.title = QStringLiteral("Page");
    notion.start = local(8, 11);
    notion.end = local(8, 12);
    notion.notion = QUrl(QStringLiteral("https://www.notion.so/p"));
    r.model.notionItems = [&] { return QList<DeskEvent>{notion}; };

    const QString calID = r.model.events().first().id;
    EXPECT_EQ(r.model.event(calID)->title, "cal");
    EXPECT_EQ(r.model.event(notion.id), notion);
    EXPECT_EQ(r.model.event("nothing"), std::nullopt);
    EXPECT_EQ(r.model.chipEvent(local(8, 10))->id, notion.id);
    EXPECT_EQ(r.model.chipEvent(local(8, 13))->id, calID);

    r.model.disable();
    EXPECT_EQ(r.model.chipEvent(local(8, 10))->id, notion.id)
        << "Notion items with the calendar off";
    r.model.notionItems = nullptr;
    EXPECT_EQ(r.model.chipEvent(local(8, 10)), std::nullopt);
}

TEST(CalendarModel, OpensTheEventsCalendarFolderElseTheStore)
{
    CalendarModelRig r;
    DeskEvent e;
    e.calendarID = QStringLiteral("acc/work");
    r.model.openInCalendar(e);
    r.model.openInCalendar(std::nullopt);
    r.openWorks = false;
    r.model.openInCalendar(e);
    EXPECT_EQ(r.opened, (QList<QUrl>{QUrl("file:///store/acc/work"), QUrl("file:///store/"),
                                     QUrl("file:///store/acc/work"), QUrl("file:///store/")}));
}

// A read on a worker, held until the test lets it go.
TEST(CalendarModel, AReadOffTheInterfaceThreadKeepsTheLastListAndDropsAnOvertakenOne)
{
    const auto state = std::make_shared<FakeCalendarStore::State>();
    state->calendars = {{.id = "acc/work", .title = "Work", .source = "acc"},
                        {.id = "acc/home", .title = "Home", .source = "acc"}};
    state->events = {item("standup", local(8, 10), 30),
                     item("dinner", local(8, 20), 60, "acc/home")};
    std::counting_semaphore<8> go(0);
    std::atomic<int> reads = 0;
    state->reading = [&] {
        ++reads;
        go.acquire();
    };
    FakeWorkQueue queue;
    FakeStrictTimer timer;
    const std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("desk.calendar.on"), true}});
    CalendarModel model({.openStore = FakeCalendarStore::opener(state),
                         .queue = queue,
                         .timer = timer,
                         .settings = *settings,
                         .now = [] { return local(8, 9); },
                         .zone = [] { return kZone; }});
    int ticks = 0;
    model.onChange = [&] { ++ticks; };
    const auto titles = [&] {
        QStringList t;
        for (const DeskEvent& e : model.events())
            t << e.title;
        return t;
    };

    model.start();
    EXPECT_TRUE(model.loading());
    EXPECT_TRUE(model.events().isEmpty());
    model.setShown(QStringLiteral("acc/home"), false); // overtakes the read under way
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 2; }, kBound));
    EXPECT_EQ(ticks, 0) << "the overtaken read is dropped";
    EXPECT_TRUE(model.events().isEmpty());
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, kBound));
    EXPECT_EQ(titles(), QStringList{"standup"});
    EXPECT_EQ(ticks, 1);

    state->events.append(item("review", local(8, 15), 30));
    model.reload();
    EXPECT_EQ(titles(), QStringList{"standup"}) << "the last list stays while reading";
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, kBound));
    EXPECT_EQ(titles(), (QStringList{"standup", "review"}));

    model.reload();
    state->status = CalendarStore::denied;
    model.reload();
    EXPECT_TRUE(model.events().isEmpty());
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, kBound));
    EXPECT_TRUE(model.events().isEmpty()) << "a read that lands after access is lost is dropped";
    state->status = CalendarStore::fullAccess;

    model.reload();
    model.disable();
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, kBound));
    EXPECT_TRUE(model.events().isEmpty()) << "a read that lands after disable is dropped";
    EXPECT_EQ(reads, 5);
}

TEST(CalendarModel, ARealStrictTimerFiresOnceAndTheBoundaryIsLogged)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    const std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
    ASSERT_TRUE(timer->available());
    const auto state = std::make_shared<FakeCalendarStore::State>();
    state->calendars = {{.id = "acc/work", .title = "Work", .source = "acc"}};
    const QDateTime start = QDateTime::currentDateTimeUtc().addMSecs(1500);
    state->events = {item("soon", start, 60)};
    FakeWorkQueue queue;
    const std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("desk.calendar.on"), true}});
    CalendarModel model({.openStore = FakeCalendarStore::opener(state),
                         .queue = queue,
                         .timer = *timer,
                         .settings = *settings,
                         .zone = [] { return QTimeZone::utc(); }});
    int ticks = 0;
    model.onChange = [&] { ++ticks; };

    testing::internal::CaptureStdout();
    model.start();
    const bool fired = QTest::qWaitFor([&] { return ticks >= 2; }, kBound);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(fired) << out.toStdString();
    EXPECT_GE(model.stamp(), start);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(out.count(QStringLiteral("[desk] reload, 1 events")), 1) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("[desk] boundary ")), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(
        QRegularExpression(QStringLiteral("\\[desk\\] boundary \\d+\\.\\d\\d s late"))))
        << out.toStdString();
}

} // namespace
