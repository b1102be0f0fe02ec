#include "pills/StageCenter.h"

#include "PillRig.h"
#include "TestPrint.h"
#include "fakes/FakeStrictTimer.h"
#include "platform/dbus/SessionEvents.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A stage on the pill rig's clock and queue, with a timer, haptic and log of
// the test's own.
struct StageRig
{
    PillRig p;
    FakeStrictTimer timer;
    int haptics = 0;
    QStringList logged;
    std::unique_ptr<StageCenter> stage;

    explicit StageRig(SessionEvents* session = nullptr)
    {
        stage = std::make_unique<StageCenter>(StageServices{
            .queue = p.time,
            .clock = [this] { return now(); },
            .timer = timer,
            .pills = p.pills,
            .session = session,
            .haptic = [this] { ++haptics; },
            .log = [this](const QString& line) { logged << line; },
        });
    }

    QDateTime now() const { return p.base.addMSecs(qRound64(p.time.now * 1000)); }
    QDateTime in(double s) const { return now().addMSecs(qRound64(s * 1000)); }
    // One turn of the main queue.
    void turn() { p.time.advance(0); }
    // Registers the source and lets its first recompute run.
    void source(const QString& name, StageCenter::Provider provider)
    {
        stage->register_(name, std::move(provider));
        turn();
    }
    QStringList itemIds() const
    {
        QStringList ids;
        for (const StageItem& i : stage->model().items())
            ids << i.id;
        return ids;
    }
};

StageItem item(const QString& id, StageClass cls = StageClass::personal)
{
    StageItem i;
    i.id = id;
    i.cls = cls;
    i.title = id + QStringLiteral(" title");
    i.line = QStringLiteral("a line");
    i.symbol = QStringLiteral("calendar");
    i.action = NotePill::Action::of(NotePill::Action::Kind::openCalendar);
    return i;
}

StageItem ripeAt(const QString& id, const QDateTime& at)
{
    StageItem i = item(id, StageClass::business);
    i.ripeAt = at;
    return i;
}

TEST(StageCenter, RefreshesInOneTurnMakeOneRecomputeAndOneFromInsideMakesOneMore)
{
    StageRig r;
    int calls = 0;
    bool again = false;
    r.stage->register_(QStringLiteral("count"), [&] {
        ++calls;
        if (again) {
            again = false;
            r.stage->refresh();
        }
        return QList<StageItem>{};
    });
    for (int i = 0; i < 10; ++i)
        r.stage->refresh();
    r.turn();
    EXPECT_EQ(calls, 1) << "register and ten refreshes share one recompute";

    again = true;
    r.stage->refresh();
    r.turn();
    EXPECT_EQ(calls, 3) << "the refresh made inside the recompute is served";
    r.turn();
    EXPECT_EQ(calls, 3) << "and only once";
    r.p.time.advance(60);
    EXPECT_EQ(calls, 3) << "and nothing after it";
}

TEST(StageCenter, AQueuedRecomputeNeverReachesAStageThatIsGone)
{
    StageRig r;
    int calls = 0;
    r.stage->register_(QStringLiteral("count"), [&] {
        ++calls;
        return QList<StageItem>{};
    });
    r.stage.reset();
    r.turn();
    EXPECT_EQ(calls, 0);
}

TEST(StageCenter, SourcesAreJoinedInNameOrderBeforeOrdering)
{
    StageRig r;
    QStringList called;
    for (const QString& name :
         {QStringLiteral("replies"), QStringLiteral("lane"), QStringLiteral("meeting")})
        r.stage->register_(name, [&called, name] {
            called << name;
            StageItem i = item(QStringLiteral("same"));
            i.title = name;
            return QList<StageItem>{i};
        });
    r.turn();
    EXPECT_EQ(called, (QStringList{"lane", "meeting", "replies"}));
    QStringList titles;
    for (const StageItem& i : r.stage->model().items())
        titles << i.title;
    EXPECT_EQ(titles, (QStringList{"lane", "meeting", "replies"}))
        << "equal ids keep the order of the sources' names";
}

TEST(StageCenter, ArmsOneWakeAtLeastHalfASecondAheadAndHoldsTheActivityWhenNear)
{
    struct Case
    {
        const char* name;
        double ripeIn;            // s after the recompute's now
        double providerTakes = 0; // s the providers take
        double wantArmedIn;       // s after the present moment
        bool wantActivity;
    };
    const Case cases[] = {
        {"due_in_0_1_s_arms_0_5_s_ahead", 0.1, 0, 0.5, true},
        {"due_already_past_arms_0_5_s_ahead", 5, 10, 0.5, true},
        {"300_s_ahead_holds_the_activity", 300, 0, 300, true},
        {"301_s_ahead_does_not", 301, 0, 301, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRig r;
        const QDateTime due = r.in(c.ripeIn);
        r.source(QStringLiteral("s"), [&] {
            r.p.time.now += c.providerTakes;
            return QList<StageItem>{ripeAt(QStringLiteral("x"), due)};
        });
        ASSERT_TRUE(r.timer.due.has_value());
        EXPECT_EQ(*r.timer.due, r.in(c.wantArmedIn));
        EXPECT_EQ(r.stage->activityHeld(), c.wantActivity);
    }

    StageRig r;
    r.source(QStringLiteral("s"), [&] { return QList<StageItem>{ripeAt("x", r.in(60))}; });
    ASSERT_TRUE(r.timer.due.has_value());
    r.source(QStringLiteral("s"), [] { return QList<StageItem>{item(QStringLiteral("open"))}; });
    EXPECT_FALSE(r.timer.due.has_value()) << "no next wake cancels the timer";
    EXPECT_FALSE(r.stage->activityHeld());
}

TEST(StageCenter, AWakeMoreThanTwoSecondsLateIsLogged)
{
    for (const double late : {2.5, 2.0}) {
        SCOPED_TRACE(late);
        StageRig r;
        r.source(QStringLiteral("s"),
                 [&] { return QList<StageItem>{ripeAt("x", r.p.base.addSecs(100))}; });
        ASSERT_EQ(r.timer.due, r.p.base.addSecs(100));
        r.p.time.now = 100 + late;
        r.timer.fire();
        EXPECT_EQ(r.logged, late > 2 ? QStringList{"wake landed 2.5 s late"} : QStringList{});
    }
}

TEST(StageCenter, TheWakeTheClockBeingSetAndWakingFromSleepRecompute)
{
    SessionEvents events{QDBusConnection(QStringLiteral("none")),
                         QDBusConnection(QStringLiteral("none"))};
    StageRig r(&events);
    r.stage->start();
    int calls = 0;
    r.source(QStringLiteral("s"), [&] {
        ++calls;
        return QList<StageItem>{ripeAt(QStringLiteral("x"), r.p.base.addSecs(100))};
    });
    ASSERT_EQ(calls, 1);
    r.p.time.now = 100;
    r.timer.fire();
    EXPECT_EQ(calls, 2) << "the timer's wake";
    r.timer.setClock();
    EXPECT_EQ(calls, 3) << "the wall clock was set";
    emit events.woke();
    EXPECT_EQ(calls, 4) << "the machine woke";
}

TEST(StageCenter, ARipeItemIsOfferedOnceForTenSecondsAndWaitsBehindAHigherPill)
{
    StageRig r;
    r.p.pills.offer(note(QStringLiteral("urgent"), 3), 5);
    ASSERT_EQ(r.p.currentId(), "urgent");
    const StageItem ripe = ripeAt(QStringLiteral("r"), r.now());
    r.source(QStringLiteral("s"), [&] { return QList<StageItem>{ripe}; });

    ASSERT_EQ(r.p.waitingIds(), QStringList{"stage:r"});
    const TovoPills::Waiting& w = r.p.pills.waiting().first();
    EXPECT_EQ(w.seconds, 10);
    EXPECT_EQ(w.rank, 1) << "a built note ranks as its item's class";
    const NotePill want{.id = QStringLiteral("stage:r"),
                        .title = ripe.title,
                        .line = ripe.line,
                        .symbol = ripe.symbol,
                        .tint = ripe.tint,
                        .action = ripe.action,
                        .rank = 1,
                        .keepText = false};
    EXPECT_EQ(w.content, PillContent(want));
    EXPECT_EQ(r.p.shown, QStringList{"urgent"}) << "the stage's offers are not recorded";

    r.p.time.advance(5.4); // the urgent pill's seconds and the re-offer's pause
    ASSERT_EQ(r.p.currentId(), "stage:r");
    EXPECT_EQ(r.p.pills.current()->until, r.in(10));

    for (int i = 0; i < 3; ++i) {
        r.stage->refresh();
        r.turn();
    }
    r.p.time.advance(10.5);
    EXPECT_FALSE(r.p.pills.showing());
    r.stage->refresh();
    r.turn();
    EXPECT_FALSE(r.p.pills.showing()) << "never presented twice while it stays";
    EXPECT_TRUE(r.p.waitingIds().isEmpty());
}

TEST(StageCenter, AnItemThatLeavesAndComesBackRipensAgain)
{
    StageRig r;
    bool present = true;
    r.source(QStringLiteral("s"), [&] {
        return present ? QList<StageItem>{ripeAt(QStringLiteral("r"), r.p.base)}
                       : QList<StageItem>{};
    });
    ASSERT_EQ(r.p.currentId(), "stage:r");
    r.p.pills.clearForTest();
    present = false;
    r.stage->refresh();
    r.turn();
    present = true;
    r.stage->refresh();
    r.turn();
    EXPECT_EQ(r.p.currentId(), "stage:r");
}

TEST(StageCenter, CyclingStepsTheFocusShowsItsPillAndReturnsToRest)
{
    StageRig r;
    const QList<StageItem> three{item("a", StageClass::critical), item("b"),
                                 item("c", StageClass::ambient)};
    r.source(QStringLiteral("s"), [&] { return three; });
    ASSERT_EQ(r.itemIds(), (QStringList{"a", "b", "c"}));

    r.stage->cycle(-1);
    EXPECT_EQ(r.stage->model().focus(), 2);
    ASSERT_TRUE(r.p.pills.current().has_value());
    EXPECT_EQ(r.p.currentId(), "stage:c");
    EXPECT_EQ(r.p.pills.current()->rank, 9);
    EXPECT_EQ(r.p.pills.current()->until, r.in(6));
    EXPECT_EQ(r.haptics, 1);

    r.p.time.advance(4);
    r.stage->cycle(0); // a step of 0 goes forward
    EXPECT_EQ(r.stage->model().focus(), 0);
    EXPECT_EQ(r.p.currentId(), "stage:a");
    r.stage->cycle(1);
    EXPECT_EQ(r.stage->model().focus(), 1);
    r.p.time.advance(5.9);
    EXPECT_EQ(r.stage->model().focus(), 1) << "each swipe restarts the 6 s";
    r.p.time.advance(0.2);
    EXPECT_EQ(r.stage->model().focus(), 0);
}

TEST(StageCenter, AnEmptyStageIgnoresASwipe)
{
    StageRig r;
    r.source(QStringLiteral("s"), [] { return QList<StageItem>{}; });
    r.stage->cycle(1);
    EXPECT_EQ(r.stage->model().focus(), 0);
    EXPECT_FALSE(r.p.pills.showing());
    EXPECT_TRUE(r.p.waitingIds().isEmpty());
    EXPECT_EQ(r.haptics, 0);
    EXPECT_FALSE(r.stage->hasItems());
}

TEST(StageCenter, ADifferentListOfIdsResetsTheFocus)
{
    StageRig r;
    QList<StageItem> items{item("a"), item("b")};
    r.source(QStringLiteral("s"), [&] { return items; });
    r.stage->cycle(1);
    ASSERT_EQ(r.stage->model().focus(), 1);

    items[1].line = QStringLiteral("the same ids, new words");
    r.stage->refresh();
    r.turn();
    EXPECT_EQ(r.stage->model().focus(), 1);

    items.append(item("c"));
    r.stage->refresh();
    r.turn();
    EXPECT_EQ(r.stage->model().focus(), 0);
}

TEST(StageCenter, MutedMirrorsTheMicrophoneMuteHook)
{
    StageRig r;
    r.source(QStringLiteral("s"), [] { return QList<StageItem>{}; });
    EXPECT_FALSE(r.stage->model().muted()) << "false while the hook is unset";
    bool holding = true;
    r.stage->hooks.mutedNow = [&] { return holding; };
    r.stage->refresh();
    r.turn();
    EXPECT_TRUE(r.stage->model().muted());
}

TEST(StageCenter, AChangeOfAnObservedInputRefreshesOnTheMainQueue)
{
    StageRig r;
    std::function<void()> repliesChanged;
    r.stage->hooks.repliesChanged = [&](QObject*, std::function<void()> changed) {
        repliesChanged = std::move(changed);
    };
    int calls = 0;
    r.source(QStringLiteral("s"), [&] {
        ++calls;
        return QList<StageItem>{};
    });
    r.stage->start();
    ASSERT_TRUE(repliesChanged);
    repliesChanged();
    repliesChanged();
    EXPECT_EQ(calls, 1) << "nothing runs inside the change";
    r.p.time.advance(1);
    EXPECT_EQ(calls, 2);
}

} // namespace
