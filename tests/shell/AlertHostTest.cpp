#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/ControllerRig.h"
#include "fakes/FakeStrictTimer.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "shell/Displays.h"
#include "shell/NotchController.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A controller hosting the real pill queue, both on one fake clock.
struct Host : ControllerRig
{
    explicit Host(const std::function<void(NotchServices&, FakeWorkQueue&)>& extra = {})
        : ControllerRig(nullptr, extra)
    {
        TovoPills& pills = TovoPills::shared();
        pills.clearForTest();
        pills.setTime(queue, [this] {
            return QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC)
                .addMSecs(qint64(queue.now * 1000));
        });
        pills.host = c.get();
    }
    ~Host()
    {
        TovoPills::shared().clearForTest();
        TovoPills::shared().host = nullptr;
    }
};

NotePill note(const QString& title,
              NotePill::Action action = NotePill::Action::of(NotePill::Action::Kind::none))
{
    NotePill p;
    p.id = title;
    p.title = title;
    p.symbol = QStringLiteral("bell.fill");
    p.action = action;
    p.rank = 2;
    return p;
}

TEST(AlertHost, AGoneControllerIsNoLongerThePillsHost)
{
    {
        ControllerRig rig;
        ASSERT_EQ(TovoPills::shared().host, rig.c.get());
    }
    EXPECT_EQ(TovoPills::shared().host, nullptr);
    // a pill offered afterwards waits instead of reaching the gone host
    TovoPills::shared().offer(PillContent(note(QStringLiteral("Kettle boiled"))), 4);
    TovoPills::shared().clearForTest();
}

TEST(AlertHost, APillSlidesOutStaysItsSecondsAndSlidesBack)
{
    Host h;
    ASSERT_TRUE(h.c->alertCanShow());
    TovoPills::shared().offer(PillContent(note(QStringLiteral("Kettle boiled"))), 4);
    EXPECT_TRUE(h.c->alertOut());
    EXPECT_EQ(h.c->motion().pk().target, 1);
    EXPECT_GT(h.c->motion().pkText().target, 40) << "the band fits its words";
    EXPECT_FALSE(h.c->alertTakesClicks()) << "a note without an action takes no clicks";

    h.queue.advance(3.9);
    EXPECT_TRUE(h.c->alertOut());
    h.queue.advance(0.2);
    EXPECT_FALSE(h.c->alertOut());
    EXPECT_EQ(h.c->motion().pk().target, 0);
}

TEST(AlertHost, OpeningStepsThePillBackAndItShowsAgainAfterClosing)
{
    Host h;
    const PillContent kept(note(QStringLiteral("Kept in the notch"),
                                NotePill::Action::of(NotePill::Action::Kind::openSettings)));
    TovoPills::shared().offer(kept, 10);
    ASSERT_TRUE(h.c->alertOut());
    EXPECT_TRUE(h.c->alertTakesClicks()) << "an actionable pill takes clicks";
    h.c->open();
    EXPECT_FALSE(h.c->alertOut());
    EXPECT_FALSE(h.c->alertCanShow());
    EXPECT_FALSE(TovoPills::shared().band.content().has_value());

    h.c->close();
    // the close settles on the rig's clock, however slow the machine
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            h.queue.advance(0.05);
            return h.c->alertOut();
        },
        20000))
        << "the stepped-back pill shows again once closed";
    EXPECT_EQ(TovoPills::shared().band.content(), kept);
}

TEST(AlertHost, APillOfferedWhileOpenWaits)
{
    Host h;
    h.c->open();
    ASSERT_FALSE(h.c->alertCanShow());
    TovoPills::shared().offer(PillContent(note(QStringLiteral("Later"))), 5);
    EXPECT_FALSE(h.c->alertOut()) << "a pill offered while open waits";
}

// ---- the stage's swipe ----

// A controller whose closed horizontal swipe cycles a stage of the test's own.
struct StageHost
{
    FakeStrictTimer timer;
    std::unique_ptr<StageCenter> stage;
    Host host{[this](NotchServices& s, FakeWorkQueue& q) {
        stage = std::make_unique<StageCenter>(StageServices{
            .queue = q,
            .clock =
                [&q] {
                    return QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC)
                        .addMSecs(qint64(q.now * 1000));
                },
            .timer = timer,
            .pills = TovoPills::shared(),
            .haptic = [] {},
            .log = [](const QString&) {},
        });
        s.stage = stage.get();
    }};

    // A horizontal swipe across the middle of the closed notch.
    void swipe(double dx)
    {
        ScrollSample s{.phase = GesturePhase::mayBegin, .precise = true, .location = {320, 16}};
        s.t = 1;
        host.c->routeSample(s);
        s.dx = dx;
        for (int i = 1; i <= 8; ++i) {
            s.phase = i == 1 ? GesturePhase::began : GesturePhase::changed;
            s.t = 1 + i * 0.008;
            host.c->routeSample(s);
        }
        s.phase = GesturePhase::ended;
        s.dx = 0;
        s.t = 1 + 9 * 0.008;
        host.c->routeSample(s);
    }
};

StageItem stageItem(const QString& id)
{
    StageItem i;
    i.id = id;
    i.cls = StageClass::personal;
    i.title = id;
    i.line = QStringLiteral("a line");
    i.symbol = QStringLiteral("calendar");
    return i;
}

TEST(AlertHost, AClosedSwipeShowsTheNextStageItemForSixSecondsAtRankNine)
{
    StageHost h;
    h.stage->register_(QStringLiteral("test"), [] {
        return QList<StageItem>{stageItem(QStringLiteral("a")), stageItem(QStringLiteral("b"))};
    });
    h.host.queue.advance(0);
    ASSERT_EQ(h.stage->model().items().size(), 2);

    h.swipe(5);
    EXPECT_EQ(h.host.c->arbiter().owner, GestureOwner::stage);
    const auto& current = TovoPills::shared().current();
    ASSERT_TRUE(current.has_value()) << "the swipe offers a pill";
    EXPECT_EQ(current->rank, 9);
    const NotePill* pill = std::get_if<NotePill>(&current->content);
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->title, QStringLiteral("b")) << "the focus steps from the first to the second";
    EXPECT_EQ(TovoPills::shared().now().secsTo(current->until), 6);
}

TEST(AlertHost, AClosedSwipeOnAnEmptyStageIsNotTheStages)
{
    StageHost h;
    h.swipe(5);
    EXPECT_NE(h.host.c->arbiter().owner, GestureOwner::stage);
    EXPECT_FALSE(TovoPills::shared().showing());
}

} // namespace
