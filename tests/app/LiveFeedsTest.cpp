// The feature list's wiring of the live feeds into a started controller: a desk
// timer kept from before the launch, a call the call bar reads off the
// microphone's users and a muted stage bring the closed notch's wings.
#include "app/LiveFeeds.h"

#include "Desk/DeskTimers.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/widgets/WidgetJson.h"
#include "base/Defaults.h"
#include "fakes/ControllerRig.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeStrictTimer.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/StageModel.h"
#include "pills/TovoPills.h"
#include "privacy/CallBar.h"
#include "ui/Porcelain.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using LiveActivity = NotchState::Activity;

const QDateTime kLaunch = QDateTime(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);

struct LiveRig
{
    QDateTime now = kLaunch;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeStrictTimer timer;
    FakeWorkQueue pillQueue;
    FakeAlertHost host;
    TovoPills pills;
    FakeWindowList windows;
    StageModel stage;
    std::unique_ptr<DeskTimers> timers;
    std::unique_ptr<CallBar> calls;
    ControllerRig notch;

    // `stored`: the desk timers kept from before the launch.
    explicit LiveRig(const QList<DeskTimer>& stored = {})
    {
        pills.setTime(pillQueue, [this] { return now; });
        pills.host = &host;
        settings->set(DeskTimers::kKey, WidgetJson::encode(stored));
        timers = std::make_unique<DeskTimers>(DeskTimers::Services{
            .now = [this] { return now; },
            .refresh = [] {},
            .settings = settings.get(),
            .timer = &timer,
            .pills = &pills,
            .tell = [](PhoneEvent, const QString&, const QString&) {},
            .publish = [](const auto&) {},
        });
        calls = std::make_unique<CallBar>(CallBar::Services{
            .windows = &windows,
            .queue = &notch.queue,
            .now = [this] { return now; },
        });
        timers->start();
        LiveFeeds{.calls = calls.get(),
                  .stage = &stage,
                  .timers = timers.get(),
                  .calendar = nullptr,
                  .now = [this] { return now; }}
            .wire(*notch.c);
    }
    NotchController& c() { return *notch.c; }
    // The activity comes to `want`, and the wings axis heads out or in with it.
    void expectActivity(LiveActivity want)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return c().state().activity() == want; }, 2000))
            << "activity " << int(c().state().activity()) << ", want " << int(want);
        EXPECT_EQ(c().motion().a().target, want == LiveActivity::none ? 0 : 1);
    }
};

class LiveFeedsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Porcelain::noir())
            GTEST_SKIP() << "live moments belong to the noir look";
    }
};

TEST_F(LiveFeedsTest, ATimerRunningAtLaunchShowsItsWingsUntilItEnds)
{
    const DeskTimer focus{"a", "Focus", kLaunch.addSecs(-60), kLaunch.addSecs(300), {}};
    LiveRig rig({focus});
    rig.expectActivity(LiveActivity::timer);
    EXPECT_EQ(rig.c().state().moment(), ShortMoment::timer);

    // opened during the timer, the notch shows its short card
    rig.c().open();
    EXPECT_EQ(rig.c().state().shortCard(), ShortMoment::timer);
    rig.c().close();

    rig.now = focus.end.addSecs(1);
    ASSERT_TRUE(rig.timer.due.has_value());
    rig.timer.fire();
    EXPECT_TRUE(rig.timers->timers().isEmpty());
    rig.expectActivity(LiveActivity::none);
    EXPECT_EQ(rig.c().state().moment(), std::nullopt);

    // a paused timer still runs
    rig.timers->add(5, QStringLiteral("Tea"));
    rig.expectActivity(LiveActivity::timer);
    rig.timers->togglePause(rig.timers->timers().first().id);
    rig.expectActivity(LiveActivity::timer);
    rig.timers->cancel(rig.timers->timers().first().id);
    rig.expectActivity(LiveActivity::none);
}

TEST_F(LiveFeedsTest, ACallOrAMutedStageShowsTheCallWingsOverATimer)
{
    LiveRig rig;
    rig.expectActivity(LiveActivity::none);
    const MicUser call{.pid = 42,
                       .bundleID = QStringLiteral("net.whatsapp.WhatsApp"),
                       .name = QStringLiteral("WhatsApp")};
    rig.calls->update({call});
    ASSERT_TRUE(rig.calls->call());
    rig.expectActivity(LiveActivity::call);

    rig.timers->add(5, {});
    rig.expectActivity(LiveActivity::call);
    rig.calls->update({});
    rig.expectActivity(LiveActivity::timer);
    rig.timers->cancel(rig.timers->timers().first().id);
    rig.expectActivity(LiveActivity::none);

    rig.stage.setMuted(true);
    rig.expectActivity(LiveActivity::call);
    rig.stage.setMuted(false);
    rig.expectActivity(LiveActivity::none);
}

// The porcelain dot's meeting tone: the chip's meeting from ten minutes
// ahead until its end.
TEST(LiveFeeds, AMeetingIsNearFromTenMinutesAheadUntilItsEnd)
{
    FakeWorkQueue queue;
    FakeStrictTimer timer;
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    CalendarModel calendar(CalendarServices{
        .openStore = FakeCalendarStore::opener(std::make_shared<FakeCalendarStore::State>()),
        .queue = queue,
        .timer = timer,
        .settings = *settings,
        .now = [] { return kLaunch; },
        .zone = [] { return QTimeZone::utc(); }});
    const DeskEvent meeting{.id = "m",
                            .title = "Review",
                            .start = kLaunch.addSecs(30 * 60),
                            .end = kLaunch.addSecs(60 * 60)};
    const LiveFeeds feeds{.calendar = &calendar};
    EXPECT_FALSE(feeds.meetingNear(kLaunch)) << "no meeting at all";
    calendar.notionItems = [&] { return QList<DeskEvent>{meeting}; };
    struct Case
    {
        int minutes; // from the launch
        bool near;
    };
    const Case cases[] = {{0, false}, {19, false}, {21, true}, {29, true},
                          {30, true}, {59, true},  {61, false}};
    for (const Case& k : cases)
        EXPECT_EQ(feeds.meetingNear(kLaunch.addSecs(k.minutes * 60)), k.near) << k.minutes;
}

} // namespace
