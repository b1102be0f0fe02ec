#include "shell/LockPresence.h"

#include "base/Defaults.h"
#include "fakes/FakeLockWatch.h"
#include "privacy/VeilCenter.h"
#include "shell/AgentVeil.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Lock : public testing::Test
{
protected:
    Lock()
        : presence(veil)
    {
        auto fake = std::make_unique<FakeLockWatch>();
        watch = fake.get();
        presence.start(std::move(fake));
        presence.onUnlock = [this] { ++doctor; };
        presence.pauseLive = [this] { ++paused; };
        presence.wakeLive = [this] { ++woken; };
    }

    VeilCenter veil;
    LockPresence presence;
    FakeLockWatch* watch = nullptr;
    int doctor = 0;
    int paused = 0;
    int woken = 0;
};

TEST_F(Lock, LockVeilsAndPausesOnceAndUnlockUndoes)
{
    QSignalSpy veilChanged(&veil, &VeilCenter::reasonsChanged);
    watch->pushLock();
    watch->pushLock();
    EXPECT_TRUE(presence.locked());
    EXPECT_EQ(veil.reasons(), std::vector<VeilReason>{VeilReason::locked()});
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(veilChanged.count(), 1);

    watch->pushUnlock();
    watch->pushUnlock();
    EXPECT_FALSE(presence.locked());
    EXPECT_TRUE(veil.reasons().empty());
    EXPECT_EQ(woken, 1);
}

TEST_F(Lock, TheDoctorRunsASecondAfterTheUnlockNotAtOnce)
{
    watch->pushLock();
    watch->pushUnlock();
    QTest::qWait(500);
    EXPECT_EQ(doctor, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return doctor == 1; }, 2000));
}

TEST_F(Lock, UnlockWhileUnlockedDoesNothing)
{
    watch->pushUnlock();
    QTest::qWait(1200);
    EXPECT_EQ(doctor, 0);
    EXPECT_EQ(woken, 0);
}

TEST_F(Lock, StartsOnce)
{
    auto second = std::make_unique<FakeLockWatch>();
    FakeLockWatch* ignored = second.get();
    presence.start(std::move(second)); // destroyed: the first watch stays
    Q_UNUSED(ignored);
    watch->pushLock();
    EXPECT_TRUE(presence.locked());
}

// The agent veil works on the shared veil; each test leaves it clear.
class Agent : public testing::Test
{
protected:
    void TearDown() override
    {
        AgentVeil::setSource({});
        AgentVeil::refresh();
        Defaults::standard().remove(QStringLiteral("veil.agent"));
    }

    static bool veiled()
    {
        const auto& r = VeilCenter::shared().reasons();
        return std::find(r.begin(), r.end(), VeilReason::agentAtWork()) != r.end();
    }

    static void workingSince(double secondsAgo)
    {
        const QDateTime since =
            QDateTime::currentDateTimeUtc().addMSecs(qint64(-secondsAgo * 1000));
        AgentVeil::setSource([since] { return AgentVeil::Dates{since}; });
    }
};

TEST_F(Agent, ARecentSessionVeilsAndKeepsAReCheckPending)
{
    workingSince(840);
    AgentVeil::observe();
    EXPECT_TRUE(veiled());
    EXPECT_TRUE(AgentVeil::recheckPending());

    workingSince(901);
    AgentVeil::refresh();
    EXPECT_FALSE(veiled());
    EXPECT_FALSE(AgentVeil::recheckPending());
}

TEST_F(Agent, TurnedOffWithdrawsAtTheNextRefreshAndMissingCountsAsOn)
{
    workingSince(10);
    Defaults::standard().set(QStringLiteral("veil.agent"), QStringLiteral("false")); // not a Bool
    AgentVeil::refresh();
    EXPECT_TRUE(veiled());
    Defaults::standard().set(QStringLiteral("veil.agent"), false);
    AgentVeil::refresh();
    EXPECT_FALSE(veiled());
    EXPECT_FALSE(AgentVeil::recheckPending());
}

TEST_F(Agent, ASessionChangeIsObservedOnTheNextTurn)
{
    AgentVeil::observe();
    EXPECT_FALSE(veiled());
    workingSince(0);
    AgentVeil::sessionsChanged();
    EXPECT_FALSE(veiled());
    EXPECT_TRUE(QTest::qWaitFor([] { return veiled(); }, 1000));
}

} // namespace
