#include "privacy/CallBar.h"

#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkQueue.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Outcome = HangUpRules::Outcome;

MicUser user(qint32 pid, const char* bundle, const char* name = "App")
{
    return {.pid = pid, .bundleID = QString::fromUtf8(bundle), .name = QString::fromUtf8(name)};
}

WindowList::Window client(qint64 pid)
{
    return {.ownerPID = pid};
}

// A call bar on a fake desktop: clients with known identities, a clock and a
// queue the test moves, and a walk that answers as told.
struct CallBarRig
{
    FakeWindowList windows;
    FakeWorkQueue queue;
    QHash<qint64, QString> identities;
    bool trusted = true;
    Outcome outcome = Outcome::pressed;
    std::atomic<int> walks = 0;
    std::optional<bool> wakeWeb;
    QList<qint32> activated;
    QList<std::pair<NotePill, double>> pills;
    QList<bool> weekLog;
    QList<std::optional<CallBar::Call>> ears;
    QDateTime clock = QDateTime(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
    CallBar bar{{
        .windows = &windows,
        .identity = [this](qint64 pid) { return identities.value(pid); },
        .trusted = [this] { return trusted; },
        .walk =
            [this](const CallBar::Call&, bool web) {
                wakeWeb = web;
                ++walks;
                return outcome;
            },
        .activate = [this](qint32 pid) { activated << pid; },
        .offer =
            [this](const NotePill& pill, double seconds) {
                pills.append({pill, seconds});
            },
        .weekLog = [this](bool on) { weekLog << on; },
        .queue = &queue,
        .now = [this] { return clock; },
    }};

    CallBarRig()
    {
        bar.onCallChanged = [this](const std::optional<CallBar::Call>& call) { ears << call; };
    }
    // Waits for the walk's result to come back to this thread.
    void settle(bool busyAfter)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar.busy() == busyAfter; }, 10000));
    }
};

TEST(CallBar, FirstListedCallAppWinsAndTakesTheAppsOwnWindowPid)
{
    CallBarRig rig;
    rig.windows.list = {client(500), client(700), client(710)};
    rig.identities = {{700, QStringLiteral("us.zoom.xos")}, {710, QStringLiteral("us.zoom.xos")}};
    rig.bar.update({user(11, "com.apple.VoiceMemos"), user(12, "us.zoom.CptHost", "CptHost"),
                    user(13, "com.google.Chrome.helper.Renderer", "Chrome Helper")});
    ASSERT_TRUE(rig.bar.call());
    EXPECT_EQ(rig.bar.call()->bundle, QStringLiteral("us.zoom.xos"));
    EXPECT_EQ(rig.bar.call()->pid, 700);
    EXPECT_EQ(rig.bar.call()->name, QStringLiteral("Zoom"));
    EXPECT_EQ(rig.bar.since(), rig.clock);
}

TEST(CallBar, NoRunningAppGivesTheCapturingPidAndTheUsersName)
{
    CallBarRig rig;
    rig.bar.update({user(42, "net.whatsapp.WhatsApp", "WhatsApp Desktop")});
    ASSERT_TRUE(rig.bar.call());
    EXPECT_EQ(rig.bar.call()->pid, 42);
    rig.bar.update({user(43, "com.openai.chat")});
    EXPECT_FALSE(rig.bar.call());
}

TEST(CallBar, SameCallAgainNotifiesNobody)
{
    CallBarRig rig;
    rig.bar.update({user(42, "us.zoom.xos")});
    QSignalSpy call(&rig.bar, &CallBar::callChanged);
    QSignalSpy since(&rig.bar, &CallBar::sinceChanged);
    rig.clock = rig.clock.addSecs(60);
    rig.bar.update({user(42, "us.zoom.xos")});
    EXPECT_EQ(call.count(), 0);
    EXPECT_EQ(since.count(), 0);
    EXPECT_EQ(rig.weekLog, QList<bool>{true});
    EXPECT_EQ(rig.ears.size(), 1);
}

TEST(CallBar, MoveToAnotherAppKeepsSinceAndEndClearsBoth)
{
    CallBarRig rig;
    rig.bar.update({user(42, "com.google.Chrome")});
    const QDateTime began = rig.clock;
    rig.clock = rig.clock.addSecs(120);
    QSignalSpy since(&rig.bar, &CallBar::sinceChanged);
    rig.bar.update({user(50, "us.zoom.xos")});
    EXPECT_EQ(rig.bar.call()->bundle, QStringLiteral("us.zoom.xos"));
    EXPECT_EQ(rig.bar.since(), began);
    EXPECT_EQ(since.count(), 0);
    ASSERT_EQ(rig.ears.size(), 2);
    EXPECT_EQ(rig.ears.back(), rig.bar.call());

    rig.bar.update({});
    EXPECT_FALSE(rig.bar.call());
    EXPECT_FALSE(rig.bar.since());
    EXPECT_EQ(rig.weekLog, (QList<bool>{true, true, false}));
    EXPECT_EQ(rig.ears.back(), std::nullopt);
}

TEST(CallBar, HangUpWithNoCallOrWhileBusyDoesNothing)
{
    CallBarRig rig;
    rig.bar.hangUp();
    EXPECT_FALSE(rig.bar.busy());
    EXPECT_TRUE(rig.pills.isEmpty());

    rig.outcome = Outcome::notFound;
    rig.bar.update({user(42, "us.zoom.xos")});
    rig.bar.hangUp();
    EXPECT_TRUE(rig.bar.busy());
    rig.bar.hangUp();
    // The walk's answer is back; busy holds through the 0.35 s before its pill.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.activated.isEmpty(); }, 10000));
    rig.bar.hangUp();
    EXPECT_EQ(rig.walks, 1);
    EXPECT_EQ(rig.activated.size(), 1);
    rig.queue.advance(0.35);
    EXPECT_FALSE(rig.bar.busy());
}

TEST(CallBar, WithoutAccessibilityOffersThePermissionPillOnly)
{
    CallBarRig rig;
    rig.trusted = false;
    rig.bar.update({user(42, "us.zoom.xos")});
    rig.bar.hangUp();
    EXPECT_FALSE(rig.bar.busy());
    ASSERT_EQ(rig.pills.size(), 1);
    EXPECT_EQ(rig.pills[0].first.title, QStringLiteral("Hanging up needs Accessibility"));
    EXPECT_EQ(rig.pills[0].first.line,
              QStringLiteral("Turn on accessibility in the desktop settings, then tap again"));
    EXPECT_EQ(rig.pills[0].first.tint, NotePill::Tint::amber);
    EXPECT_EQ(rig.pills[0].second, 8);
    EXPECT_EQ(rig.walks, 0);
}

TEST(CallBar, WebFlagIsFalseOnlyForTheSystemsOwnApps)
{
    const std::pair<const char*, bool> cases[] = {{"com.apple.avconferenced", false},
                                                  {"com.apple.WebKit.GPU", false},
                                                  {"com.google.Chrome", true},
                                                  {"us.zoom.xos", true}};
    for (const auto& [bundle, web] : cases) {
        SCOPED_TRACE(bundle);
        CallBarRig rig;
        rig.bar.update({user(42, bundle)});
        rig.bar.hangUp();
        rig.settle(false);
        EXPECT_EQ(rig.wakeWeb, web);
        ASSERT_EQ(rig.pills.size(), 1);
        EXPECT_EQ(rig.pills[0].first.title, QStringLiteral("Hung up · ") + rig.bar.call()->name);
        EXPECT_EQ(rig.pills[0].second, 4);
        EXPECT_TRUE(rig.activated.isEmpty());
    }
}

TEST(CallBar, NotFoundBringsTheAppForwardAndJudgesFrontLater)
{
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front);
        CallBarRig rig;
        rig.outcome = Outcome::notFound;
        rig.windows.front = 999;
        rig.bar.update({user(42, "us.zoom.xos")});
        rig.bar.hangUp();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.activated.isEmpty(); }, 10000));
        EXPECT_EQ(rig.activated, QList<qint32>{42});
        EXPECT_TRUE(rig.bar.busy());
        if (front)
            rig.windows.front = 42;
        rig.queue.advance(0.34);
        EXPECT_TRUE(rig.pills.isEmpty());
        rig.queue.advance(0.02);
        EXPECT_FALSE(rig.bar.busy());
        ASSERT_EQ(rig.pills.size(), 1);
        EXPECT_EQ(rig.pills[0].first.title, QStringLiteral("No hang-up button found in Zoom"));
        EXPECT_EQ(rig.pills[0].first.line,
                  front ? QStringLiteral("It's in front — end the call there")
                        : QStringLiteral("Open Zoom to end the call"));
    }
}

TEST(CallBar, ButtonFace)
{
    const CallBar::Call call{.name = QStringLiteral("Zoom"),
                             .bundle = QStringLiteral("us.zoom.xos")};
    EXPECT_EQ(HangUpButton::face(call, false).title, QStringLiteral("End"));
    EXPECT_EQ(HangUpButton::face(call, true).title, QStringLiteral("…"));
    EXPECT_EQ(HangUpButton::face(call, true).help, QStringLiteral("Hang up Zoom"));
    EXPECT_EQ(HangUpButton::face(call, true).symbol, QStringLiteral("phone.down.fill"));
}

} // namespace
