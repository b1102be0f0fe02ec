// The desk timers on a clock the test moves, a fake wall-clock timer, a pill
// queue with a fake host and a phone hook that keeps what it was told.
#include "Desk/DeskTimers.h"

#include "Desk/TimerRules.h"
#include "Desk/widgets/WidgetJson.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'791'450'000'000, QTimeZone::utc());

struct Told
{
    PhoneEvent event;
    QString title;
    QString body;
};

struct TimersRig
{
    QDateTime now = kNow;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeStrictTimer timer;
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills pills;
    SessionEvents session{QDBusConnection(QStringLiteral("none")),
                          QDBusConnection(QStringLiteral("none"))};
    std::vector<Told> told;
    std::vector<PillContent> offered;
    int ids = 0;
    int refreshes = 0;
    std::unique_ptr<DeskTimers> timers;

    TimersRig()
    {
        pills.setTime(queue, [this] { return now; });
        pills.host = &host;
        pills.onShow = [this](const PillContent& c) { offered.push_back(c); };
        make();
    }
    // A new model on the same store, as after a restart.
    void make()
    {
        timers = std::make_unique<DeskTimers>(DeskTimers::Services{
            .now = [this] { return now; },
            .refresh = [this] { ++refreshes; },
            .makeId = [this] { return QStringLiteral("t%1").arg(++ids); },
            .settings = settings.get(),
            .timer = &timer,
            .pills = &pills,
            .tell =
                [this](PhoneEvent e, const QString& title, const QString& body) {
                    told.push_back({e, title, body});
                },
            .publish = [](const auto&) {},
            .session = &session,
        });
    }
    QList<DeskTimer> stored() const
    {
        const std::optional<QByteArray> data = settings->data(DeskTimers::kKey);
        return data ? WidgetJson::timers(*data).value_or(QList<DeskTimer>()) : QList<DeskTimer>();
    }
    QStringList lines() const
    {
        QStringList out;
        for (const PillContent& c : offered)
            if (const auto* note = std::get_if<NotePill>(&c))
                out << note->line;
        return out;
    }
    const DeskTimer& only() const { return timers->timers().front(); }
    // the armed end fires at its time
    void ring()
    {
        ASSERT_TRUE(timer.due.has_value());
        now = *timer.due;
        timer.fire();
    }
};

TEST(DeskTimers, AnEndWithinHalfASecondIsAnnouncedNowALaterOneWhenItsTimerFires)
{
    TimersRig rig;
    rig.timers->start();
    rig.timers->add(1, QStringLiteral("Tea"));
    const QDateTime end = kNow.addSecs(60);
    EXPECT_EQ(rig.timer.due, end);
    EXPECT_TRUE(rig.timers->activityHeld());

    rig.now = end.addMSecs(-600);
    rig.timers->fire();
    EXPECT_TRUE(rig.told.empty()) << "0.6 s ahead is not yet ended";
    EXPECT_EQ(rig.timer.due, end) << "armed again for its own end";

    rig.now = end.addMSecs(-400);
    rig.timers->fire();
    ASSERT_EQ(rig.told.size(), 1u);
    EXPECT_EQ(rig.told[0].event, PhoneEvent::timer);
    EXPECT_EQ(rig.told[0].title, QStringLiteral("Timer done"));
    EXPECT_EQ(rig.told[0].body, QStringLiteral("1 min · Tea"));
    ASSERT_EQ(rig.offered.size(), 1u);
    const NotePill want{.id = QStringLiteral("timer:t1"),
                        .title = QStringLiteral("Timer done"),
                        .line = QStringLiteral("1 min · Tea"),
                        .symbol = QStringLiteral("timer"),
                        .tint = NotePill::Tint::green,
                        .action = NotePill::Action::of(NotePill::Action::Kind::openWidgets),
                        .rank = 2,
                        .keepText = true};
    EXPECT_EQ(std::get<NotePill>(rig.offered[0]), want);
    ASSERT_TRUE(rig.pills.current().has_value());
    EXPECT_EQ(rig.pills.current()->until, rig.now.addSecs(20));
    EXPECT_TRUE(rig.timers->timers().isEmpty());
    EXPECT_TRUE(rig.stored().isEmpty());
    EXPECT_FALSE(rig.timer.due.has_value());
    EXPECT_FALSE(rig.timers->activityHeld());
}

TEST(DeskTimers, TwoTimersEndingTogetherAreBothAnnouncedInListOrder)
{
    TimersRig rig;
    rig.timers->start();
    rig.timers->add(5, QStringLiteral("Second"));
    rig.timers->add(30, QStringLiteral("Long"));
    rig.now = kNow.addSecs(60);
    rig.timers->add(4, QStringLiteral("First")); // ends with "Second"
    rig.ring();
    EXPECT_EQ(rig.lines(), (QStringList{"5 min · Second", "4 min · First"}));
    ASSERT_EQ(rig.told.size(), 2u);
    EXPECT_EQ(rig.told[1].body, QStringLiteral("4 min · First"));
    ASSERT_EQ(rig.timers->timers().size(), 1);
    EXPECT_EQ(rig.only().label, QStringLiteral("Long"));
    EXPECT_EQ(rig.timer.due, kNow.addSecs(30 * 60));
}

TEST(DeskTimers, APauseFreezesTheTimerAndAResumeKeepsItsLength)
{
    TimersRig rig;
    rig.timers->start();
    rig.timers->add(5, {});
    rig.now = kNow.addSecs(210); // 90 s left
    rig.timers->togglePause("t1");
    EXPECT_EQ(rig.only().pausedLeft, 90.0);
    EXPECT_FALSE(rig.timer.due.has_value()) << "a paused timer arms nothing";
    EXPECT_FALSE(rig.timers->activityHeld());

    rig.now = rig.now.addSecs(600);
    rig.timers->fire();
    EXPECT_TRUE(rig.told.empty()) << "a paused timer never ends";
    rig.timers->togglePause("t1");
    EXPECT_EQ(rig.only().end, rig.now.addSecs(90));
    EXPECT_EQ(rig.only().start.secsTo(rig.only().end), 300);
    EXPECT_EQ(rig.timer.due, rig.now.addSecs(90));
    EXPECT_TRUE(rig.timers->activityHeld());
    EXPECT_EQ(rig.stored(), rig.timers->timers());
}

TEST(DeskTimers, ExtendingGrowsAPausedTimerAndRestartsAPassedOneFromNow)
{
    TimersRig rig;
    rig.timers->add(10, {});
    rig.timers->add(10, {});
    rig.now = kNow.addSecs(240);
    rig.timers->togglePause("t1");
    rig.timers->extend("t1", 5);
    EXPECT_EQ(rig.timers->timers()[0].pausedLeft, 660.0);
    EXPECT_EQ(rig.timers->timers()[0].end, kNow.addSecs(900));

    rig.now = kNow.addSecs(610); // "t2" passed its end 10 s ago, not yet announced
    rig.timers->extend("t2", 5);
    EXPECT_EQ(rig.timers->timers()[1].end, rig.now.addSecs(300));
    EXPECT_EQ(rig.timers->timers()[1].start, kNow);
    EXPECT_EQ(rig.timer.due, rig.now.addSecs(300));

    const int before = rig.refreshes;
    rig.timers->extend("nobody", 5);
    rig.timers->togglePause("nobody");
    EXPECT_EQ(rig.refreshes, before) << "an unknown id changes nothing at all";
}

TEST(DeskTimers, ARestartAnnouncesWhatEndedWhileClosedAndKeepsTheRest)
{
    TimersRig rig;
    const DeskTimer ended{"a", "Focus", kNow.addSecs(-28 * 60), kNow.addSecs(-3 * 60), {}};
    const DeskTimer counting{"b", {}, kNow.addSecs(-60), kNow.addSecs(600), {}};
    const DeskTimer paused{"c", {}, kNow.addSecs(-7200), kNow.addSecs(-3600), 120.0};
    rig.settings->set(DeskTimers::kKey, WidgetJson::encode({ended, counting, paused}));
    rig.make();
    rig.timers->start();
    EXPECT_EQ(rig.lines(), QStringList{"25 min · Focus · ended 3 min ago"});
    EXPECT_EQ(rig.stored(), (QList<DeskTimer>{counting, paused}));
    EXPECT_EQ(rig.timer.due, counting.end);
}

TEST(DeskTimers, AWakeAnnouncesWhatEndedDuringTheSleep)
{
    TimersRig rig;
    rig.timers->start();
    rig.timers->add(25, QStringLiteral("Focus"));
    rig.now = kNow.addSecs(25 * 60 + 90);
    emit rig.session.woke();
    EXPECT_EQ(rig.lines(), QStringList{"25 min · Focus · ended 2 min ago"});
}

TEST(DeskTimers, NoCountingTimerArmsNothingAndHoldsNoActivity)
{
    TimersRig rig;
    rig.timers->start();
    EXPECT_FALSE(rig.timer.due.has_value());
    EXPECT_FALSE(rig.timers->activityHeld());
    rig.timers->add(5, {});
    rig.timers->add(6, {});
    rig.timers->togglePause("t2");
    EXPECT_TRUE(rig.timers->activityHeld());
    rig.timers->cancel("t1");
    EXPECT_FALSE(rig.timer.due.has_value()) << "only a paused timer is left";
    EXPECT_FALSE(rig.timers->activityHeld());
    EXPECT_EQ(rig.timers->timers().size(), 1);
}

TEST(DeskTimers, AnEndAlreadyDueIsArmedAFifthOfASecondAhead)
{
    TimersRig rig;
    rig.timers->add(1, {});
    rig.now = kNow.addMSecs(60'000 - 100);
    rig.timers->add(2, {}); // re-arms while the first is 0.1 s ahead
    EXPECT_EQ(rig.timer.due, rig.now.addMSecs(200));
}

TEST(DeskTimers, AnUnreadableStoredListIsKeptAsideBeforeTheFirstChange)
{
    TimersRig rig;
    const QByteArray bad = R"([{"id":"a","label":"Tea","start":1}])"; // no end
    rig.settings->set(DeskTimers::kKey, bad);
    rig.make();
    rig.timers->start();
    EXPECT_TRUE(rig.timers->timers().isEmpty());
    rig.timers->add(5, QStringLiteral("  Tea\t"));
    EXPECT_EQ(rig.settings->data(DeskTimers::kUnreadKey), bad);
    ASSERT_EQ(rig.stored().size(), 1);
    EXPECT_EQ(rig.stored()[0].label, QStringLiteral("Tea")) << "outer spaces and tabs go";
}

TEST(DeskTimers, StageItemsAreTheCountingTimersInRunningOrder)
{
    TimersRig rig;
    rig.timers->add(10, {});
    rig.timers->add(5, QStringLiteral("Tea"));
    rig.timers->add(1, {});
    rig.timers->togglePause("t3");
    const QList<StageItem> items = rig.timers->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("timer:t2"));
    EXPECT_EQ(items[0].title, QStringLiteral("Tea"));
    EXPECT_EQ(items[1].title, QStringLiteral("Timer"));
    EXPECT_EQ(items[0].window, 300.0);
    EXPECT_TRUE(items[0].line.startsWith(QStringLiteral("ends ")));
    EXPECT_EQ(items[0].action.kind, NotePill::Action::Kind::openWidgets);
}

} // namespace
