#include "PillRig.h"
#include "TestPrint.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(PillQueue, SevenOffersWhileHiddenKeepTheLastSixInOrder)
{
    PillRig r;
    r.host.canShow = false;
    for (int i = 1; i <= 7; ++i)
        r.pills.offer(note(QString("n%1").arg(i), 1), 5);
    EXPECT_FALSE(r.pills.showing());
    EXPECT_EQ(r.waitingIds(), (QStringList{"n2", "n3", "n4", "n5", "n6", "n7"}));
    EXPECT_TRUE(r.host.bands.empty());
    // every recorded offer reached the journal hook, the dropped one too
    EXPECT_EQ(r.shown.size(), 7);
}

TEST(PillQueue, ReofferedWaitingPillMovesToTheEnd)
{
    PillRig r;
    r.host.canShow = false;
    r.pills.offer(note("a", 1), 5);
    r.pills.offer(note("b", 1), 5);
    r.time.advance(2);
    r.pills.offer(note("a", 1), 9, 4);
    ASSERT_EQ(r.waitingIds(), (QStringList{"b", "a"}));
    const TovoPills::Waiting& a = r.pills.waiting().last();
    EXPECT_EQ(a.rank, 4);
    EXPECT_EQ(a.seconds, 9);
    EXPECT_EQ(a.at, r.base.addSecs(2));
}

TEST(PillQueue, LowerRankWaitsBehindAShowingPillAndHigherReplacesIt)
{
    PillRig r;
    r.pills.offer(note("high", 3), 10);
    r.pills.offer(note("low", 1), 10);
    EXPECT_EQ(r.currentId(), "high");
    EXPECT_EQ(r.waitingIds(), QStringList{"low"});

    PillRig s;
    s.pills.offer(note("low", 1), 10);
    s.pills.offer(note("high", 3), 10);
    EXPECT_EQ(s.currentId(), "high");
    EXPECT_TRUE(s.waitingIds().isEmpty()); // the replaced pill is dropped
    ASSERT_TRUE(s.pills.band.content().has_value());
    EXPECT_EQ(*s.pills.band.content(), PillContent(note("high", 3)));
}

TEST(PillQueue, OfferRuleRanksTheKinds)
{
    {
        SCOPED_TRACE("a reply waits behind a starting meeting");
        PillRig r;
        r.pills.offer(meeting(DeskClock::Phase::starting), 20);
        r.pills.offer(reply("r1"), 10);
        EXPECT_EQ(r.currentId(), "meeting");
        EXPECT_EQ(r.waitingIds(), QStringList{"reply:r1"});
    }
    {
        SCOPED_TRACE("a reply replaces another reply");
        PillRig r;
        r.pills.offer(reply("r1"), 10);
        r.pills.offer(reply("r2"), 10);
        EXPECT_EQ(r.currentId(), "reply:r2");
        EXPECT_TRUE(r.waitingIds().isEmpty());
    }
    {
        SCOPED_TRACE("a lens replaces a reply");
        PillRig r;
        r.pills.offer(reply("r1"), 10);
        r.pills.offer(LensPill{}, 6);
        EXPECT_EQ(r.currentId(), "lens");
        EXPECT_TRUE(r.waitingIds().isEmpty());
    }
    {
        SCOPED_TRACE("an upcoming meeting waits behind a reply");
        PillRig r;
        r.pills.offer(reply("r1"), 10);
        r.pills.offer(meeting(DeskClock::Phase::upcoming), 12);
        EXPECT_EQ(r.currentId(), "reply:r1");
        EXPECT_EQ(r.waitingIds(), QStringList{"meeting"});
    }
}

TEST(PillQueue, ReofferingTheShowingPillRestartsItsSeconds)
{
    PillRig r;
    r.pills.offer(note("a", 3), 5);
    r.time.advance(4);
    r.pills.offer(note("a", 3), 5); // same content: never waits behind itself
    r.time.advance(4);
    EXPECT_EQ(r.currentId(), "a"); // the first hide was cancelled
    r.time.advance(1.01);
    EXPECT_FALSE(r.pills.showing());
}

TEST(PillQueue, ExpiredPillNoLongerOutranksButStillShowsUntilTheHide)
{
    PillRig r;
    r.pills.offer(note("high", 3), 5);
    // the hide is due but has not fired: move the clock alone
    r.pills.setTime(r.time, [&r] { return r.base.addSecs(6); });
    r.pills.offer(note("low", 1), 5);
    EXPECT_EQ(r.currentId(), "low");
    EXPECT_TRUE(r.waitingIds().isEmpty());
}

TEST(PillQueue, TimeOutTakesTheBandInAndShowsTheNextAfterAPause)
{
    PillRig r;
    r.pills.offer(note("a", 3, NotePill::Action::copy("x")), 5);
    r.pills.offer(note("b", 1), 5);
    r.time.advance(5);
    EXPECT_FALSE(r.pills.showing());
    EXPECT_FALSE(r.pills.band.content().has_value());
    ASSERT_TRUE(r.pills.band.last().has_value()); // kept for the exit
    EXPECT_EQ(*r.pills.band.last(), PillContent(note("a", 3, NotePill::Action::copy("x"))));
    ASSERT_EQ(r.host.bands.size(), 2u);
    EXPECT_FALSE(r.host.bands.back().has_value());
    r.time.advance(0.39);
    EXPECT_FALSE(r.pills.showing());
    r.time.advance(0.02);
    EXPECT_EQ(r.currentId(), "b");
    EXPECT_EQ(r.actionable, (std::vector<bool>{true, false, false}));
}

TEST(PillQueue, DismissWithNothingShowingStillReoffers)
{
    PillRig r;
    r.host.canShow = false;
    r.pills.offer(note("a", 1), 5);
    r.host.canShow = true;
    r.pills.dismiss();
    EXPECT_TRUE(r.host.bands.empty()); // the band was never out
    r.time.advance(0.4);
    EXPECT_EQ(r.currentId(), "a");
}

TEST(PillQueue, AWithdrawnPillGoesWhetherItShowsOrWaits)
{
    PillRig r;
    r.pills.offer(note("a", 3), 5);
    r.pills.offer(note("b", 1), 5);
    r.pills.offer(note("c", 1), 5);
    ASSERT_EQ(r.currentId(), "a");
    ASSERT_EQ(r.waitingIds(), (QStringList{"b", "c"}));
    r.pills.withdraw("b");
    EXPECT_EQ(r.currentId(), "a");
    EXPECT_EQ(r.waitingIds(), QStringList{"c"});
    r.pills.withdraw("a");
    EXPECT_EQ(r.currentId(), "");
    EXPECT_FALSE(r.host.bands.back().has_value());
    r.time.advance(0.4);
    EXPECT_EQ(r.currentId(), "c");
}

TEST(PillQueue, StepBackRequeuesWithTheTimeLeftButAtLeastThree)
{
    struct Case
    {
        const char* name;
        double shownFor; // of 10 s
        std::optional<double> requeued;
    };
    const Case cases[] = {
        {"left_0_4_dropped", 9.6, std::nullopt},
        {"left_0_5_dropped", 9.5, std::nullopt},
        {"left_2_comes_back_for_3", 8, 3},
        {"left_8_comes_back_for_8", 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PillRig r;
        r.pills.offer(note("a", 2), 10);
        r.time.advance(c.shownFor);
        r.host.canShow = false;
        r.pills.stepBack();
        EXPECT_FALSE(r.pills.showing());
        EXPECT_FALSE(r.pills.band.content().has_value());
        EXPECT_FALSE(r.host.bands.back().has_value());
        EXPECT_EQ(r.actionable.back(), false);
        if (!c.requeued) {
            EXPECT_TRUE(r.pills.waiting().isEmpty());
            continue;
        }
        ASSERT_EQ(r.pills.waiting().size(), 1);
        EXPECT_NEAR(r.pills.waiting().first().seconds, *c.requeued, 1e-3);
        EXPECT_EQ(r.pills.waiting().first().at, r.base.addMSecs(qRound64(c.shownFor * 1000)));
        // its old hide never fires: it comes back only when the host is ready
        r.time.advance(20);
        EXPECT_FALSE(r.pills.showing());
        r.host.canShow = true;
        r.pills.hostReady();
        EXPECT_EQ(r.currentId(), "a");
        r.time.advance(*c.requeued - 0.01);
        EXPECT_TRUE(r.pills.showing());
        r.time.advance(0.02);
        EXPECT_FALSE(r.pills.showing());
    }
}

TEST(PillQueue, HostReadyTakesTheOldestOfEqualRankAndDropsStalePills)
{
    PillRig r;
    r.host.canShow = false;
    r.pills.offer(note("stale", 3), 5);
    r.time.advance(3);
    r.pills.offer(note("first", 2), 5);
    r.time.advance(1);
    r.pills.offer(note("second", 2), 5);
    r.time.advance(58); // "stale" is now 62 s old, "first" 59 s
    r.host.canShow = true;
    r.pills.hostReady();
    EXPECT_EQ(r.currentId(), "first");
    EXPECT_EQ(r.waitingIds(), QStringList{"second"});

    PillRig lone;
    lone.host.canShow = false;
    lone.pills.offer(note("old", 3), 5);
    lone.time.advance(61);
    lone.host.canShow = true;
    lone.pills.hostReady();
    EXPECT_FALSE(lone.pills.showing());
    EXPECT_TRUE(lone.pills.waiting().isEmpty());
}

TEST(PillQueue, APillWaitsSixtySecondsAndNoLonger)
{
    struct Case
    {
        const char* name;
        double age; // s since the pill was queued
        bool kept;
    };
    const Case cases[] = {
        {"just_queued", 0, true},
        {"exactly_60_s", 60, true},
        {"just_past_60_s", 60.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the only one waiting: shown, or dropped
        PillRig alone;
        alone.host.canShow = false;
        alone.pills.offer(note("waits", 2), 5);
        alone.time.advance(c.age);
        alone.host.canShow = true;
        alone.pills.hostReady();
        EXPECT_EQ(alone.currentId(), c.kept ? "waits" : "");

        // behind a higher one that takes the band: still waiting, or dropped
        PillRig behind;
        behind.host.canShow = false;
        behind.pills.offer(note("waits", 2), 5);
        behind.time.advance(c.age);
        behind.pills.offer(note("first", 3), 5);
        behind.host.canShow = true;
        behind.pills.hostReady();
        EXPECT_EQ(behind.currentId(), "first");
        EXPECT_EQ(behind.waitingIds(), c.kept ? QStringList{"waits"} : QStringList{});
    }
}

TEST(PillQueue, HostReadyDoesNothingWhileAPillShowsOrWithoutHost)
{
    PillRig r;
    r.pills.offer(note("a", 3), 10);
    r.host.canShow = false;
    r.pills.offer(note("b", 3), 10); // equal rank, but the host cannot show
    r.host.canShow = true;
    r.pills.hostReady();
    EXPECT_EQ(r.currentId(), "a");
    EXPECT_EQ(r.waitingIds(), QStringList{"b"});

    PillRig none;
    none.pills.host = nullptr;
    none.pills.offer(note("a", 3), 10);
    none.pills.hostReady();
    EXPECT_FALSE(none.pills.showing());
    EXPECT_EQ(none.waitingIds(), QStringList{"a"});
}

TEST(PillQueue, UnrecordedOffersStayOutOfTheJournal)
{
    PillRig r;
    r.pills.offer(note("stage:cut", 3), 6, 9, false);
    EXPECT_TRUE(r.shown.isEmpty());
    EXPECT_EQ(r.pills.current()->rank, 9); // the explicit rank wins
    r.host.canShow = false;
    r.pills.offer(note("tip", 1), 6);
    EXPECT_EQ(r.shown, QStringList{"tip"});
}

TEST(PillQueue, TapsReachOnlyActionablePillsWithinTheirTime)
{
    PillRig r;
    r.pills.offer(PowerPill{"Power cut", "since 09:00", "bolt.slash.fill"}, 12);
    r.pills.tapCurrent();
    EXPECT_TRUE(r.pills.showing());

    PillRig t;
    t.pills.offer(note("copy", 1, NotePill::Action::copy("x")), 5);
    t.pills.setTime(t.time, [&t] { return t.base.addSecs(5); }); // time ran out, hide pending
    t.pills.tapCurrent();
    EXPECT_TRUE(t.pills.showing());
    t.pills.setTime(t.time, [&t] { return t.base.addSecs(1); });
    t.pills.tapCurrent();
    EXPECT_FALSE(t.pills.showing());
}

TEST(PillQueue, ClearForTestEmptiesEverything)
{
    PillRig r;
    r.pills.offer(note("a", 3), 5);
    r.host.canShow = false;
    r.pills.offer(note("b", 1), 5);
    r.pills.clearForTest();
    EXPECT_FALSE(r.pills.showing());
    EXPECT_TRUE(r.pills.waiting().isEmpty());
    EXPECT_FALSE(r.pills.band.content().has_value());
    EXPECT_FALSE(r.pills.band.last().has_value());
    r.time.advance(10); // the old hide is gone with it
    EXPECT_FALSE(r.pills.showing());
}

TEST(PillModel, NotifiesOnlyRealChanges)
{
    PillModel band;
    int changes = 0;
    QObject::connect(&band, &PillModel::contentChanged, [&] { ++changes; });
    band.setContent(std::nullopt);
    EXPECT_EQ(changes, 0);
    band.setContent(PillContent(note("a", 1)));
    band.setContent(PillContent(note("a", 1)));
    EXPECT_EQ(changes, 1);
    band.setContent(PillContent(note("b", 1)));
    band.setContent(std::nullopt);
    EXPECT_EQ(changes, 3);
}

TEST(PillQueue, RealTimersHideAndReoffer)
{
    TovoPills pills;
    FakeAlertHost host;
    pills.host = &host;
    pills.offer(note("a", 3), 0.15);
    pills.offer(note("b", 1), 0.15);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pills.showing(); }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pills.showing(); }, 1000));
    ASSERT_TRUE(pills.current().has_value());
    EXPECT_EQ(pills.current()->content, PillContent(note("b", 1)));
}
