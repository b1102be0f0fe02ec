#include "Desk/journal/FilWatch.h"

#include "Desk/journal/FilStore.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeWorkQueue.h"
#include "fakes/PrivateBus.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kFilWatchStart(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// The watch on a private system bus with a fake logind, a queue and clock the
// test moves, a journal on a fake keyring and the lock reading the test sets.
struct FilWatchRig
{
    PrivateBusDaemon daemon;
    bool started = daemon.start();
    Peer own{daemon.address(), QStringLiteral("watch")};
    Peer logind{daemon.address(), QStringLiteral("logind")};
    FakeWorkQueue queue;
    QTemporaryDir dir;
    std::function<QDateTime()> clock = [this] {
        return kFilWatchStart.addMSecs(qint64(queue.now * 1000));
    };
    FilStore store{queue, clock, std::make_shared<FakeKeychain>(),
                   dir.filePath(QStringLiteral("fil.sealed"))};
    SessionEvents events{own.connection(), own.connection()};
    bool locked = false;
    std::optional<int> charge;
    std::vector<NotePill> pills;
    FilWatch watch{events, [this] { return locked; }, queue, clock, store};
    QSignalSpy sleeping{&events, &SessionEvents::aboutToSleep};
    QSignalSpy woke{&events, &SessionEvents::woke};

    FilWatchRig()
    {
        logind.claim(QStringLiteral("org.freedesktop.login1"));
        watch.charge = [this] { return charge; };
        watch.offer = [this](const NotePill& p) { pills.push_back(p); };
        events.start();
        watch.start();
    }
    ~FilWatchRig() { TovoPills::shared().onShow = {}; }

    // The owner is learnt asynchronously: repeat until heard.
    bool sleep()
    {
        const qsizetype before = sleeping.count();
        for (int i = 0; i < 50 && sleeping.count() == before; ++i) {
            logind.signal(kManagerPath, kManager, QStringLiteral("PrepareForSleep"), {true});
            sleeping.wait(100);
        }
        return sleeping.count() == before + 1;
    }
    bool wake()
    {
        const qsizetype before = woke.count();
        logind.signal(kManagerPath, kManager, QStringLiteral("PrepareForSleep"), {false});
        return woke.wait(5000) && woke.count() == before + 1;
    }
    QStringList kinds() const
    {
        QStringList out;
        for (const FilRow& r : store.rows())
            out << r.kind;
        return out;
    }
};

TEST(FilWatch, AReturnAfterFifteenMinutesIsSummedUp)
{
    FilWatchRig rig;
    ASSERT_TRUE(rig.started) << "dbus-daemon is part of the test machine";
    rig.watch.lock();
    rig.queue.advance(899);
    rig.watch.unlock();
    EXPECT_TRUE(rig.pills.empty());
    EXPECT_TRUE(rig.store.rows().isEmpty());

    rig.watch.lock();
    rig.queue.advance(900);
    rig.watch.unlock();
    ASSERT_EQ(rig.pills.size(), 1u);
    const NotePill& pill = rig.pills[0];
    EXPECT_EQ(pill.id, "away");
    EXPECT_EQ(pill.title, "Away 15 min");
    EXPECT_EQ(pill.line, "Nothing seen while you were away");
    EXPECT_EQ(pill.symbol, "clock.arrow.circlepath");
    EXPECT_EQ(pill.action, NotePill::Action::of(NotePill::Action::Kind::openFil));
    EXPECT_EQ(pill.rank, 2);
    EXPECT_FALSE(pill.keepText);
    ASSERT_EQ(rig.kinds(), QStringList{QStringLiteral("away")});
    EXPECT_EQ(rig.store.rows()[0].title, "Away 15 min");
    EXPECT_EQ(rig.store.rows()[0].t, rig.clock());
    EXPECT_EQ(rig.store.rows()[0].ref, std::nullopt);
}

TEST(FilWatch, SleepAfterTheLockKeepsTheFirstLeaving)
{
    FilWatchRig rig;
    ASSERT_TRUE(rig.started);
    rig.charge = 80;
    rig.watch.lock();
    rig.queue.advance(60);
    ASSERT_TRUE(rig.sleep());
    // two replies offered through the pill queue while away; the lens leaves none
    ReplyDTO reply;
    reply.id = QStringLiteral("m1");
    TovoPills::shared().offer(reply, 10);
    TovoPills::shared().offer(reply, 10);
    TovoPills::shared().offer(LensPill{}, 10);
    rig.charge = 71;
    rig.queue.advanceTo(3600);
    rig.watch.unlock();
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].title, "Away 1 h 00");
    EXPECT_EQ(rig.pills[0].line, "2 replies · lost 9 % asleep");
    EXPECT_EQ(rig.kinds(), (QStringList{"reply", "reply", "away"}));
}

TEST(FilWatch, AWakeOntoALockedScreenWaitsForTheUnlock)
{
    FilWatchRig rig;
    ASSERT_TRUE(rig.started);
    rig.charge = 50;
    rig.locked = true;
    rig.watch.lock();
    ASSERT_TRUE(rig.sleep());
    rig.queue.advanceTo(1200);
    ASSERT_TRUE(rig.wake());
    rig.charge = 60; // charged while away: no battery part
    rig.queue.advance(20);
    EXPECT_TRUE(rig.pills.empty());
    rig.locked = false;
    rig.queue.advance(100);
    rig.watch.unlock();
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].title, "Away 22 min");
    EXPECT_EQ(rig.pills[0].line, "Nothing seen while you were away");

    // unlocked at wake: the return counts 20 s later
    rig.watch.lock();
    ASSERT_TRUE(rig.sleep());
    rig.queue.advance(1000);
    ASSERT_TRUE(rig.wake());
    rig.queue.advance(19);
    EXPECT_EQ(rig.pills.size(), 1u);
    rig.queue.advance(1);
    ASSERT_EQ(rig.pills.size(), 2u);
    EXPECT_EQ(rig.pills[1].title, "Away 17 min");
}

TEST(FilWatch, ALongCallEndsWithItsSummary)
{
    FilWatchRig rig;
    ASSERT_TRUE(rig.started);
    LeadDTO lead;
    lead.id = 7;
    rig.watch.callState(true);
    rig.queue.advance(100);
    rig.watch.callState(true); // still the same call
    TovoPills::shared().offer(lead, 10);
    rig.queue.advanceTo(300);
    rig.watch.callState(false);
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].id, "away.call");
    EXPECT_EQ(rig.pills[0].title, "After the call");
    EXPECT_EQ(rig.pills[0].line, "1 enquiry");
    EXPECT_EQ(rig.pills[0].symbol, "phone.down.fill");
    EXPECT_EQ(rig.kinds(), QStringList{QStringLiteral("lead")}) << "a call leaves no row";

    rig.watch.callState(true);
    rig.queue.advance(1);
    TovoPills::shared().offer(lead, 10);
    rig.queue.advance(298);
    rig.watch.callState(false); // 299 s
    rig.watch.callState(false); // no call under way
    EXPECT_EQ(rig.pills.size(), 1u);
}

TEST(FilWatch, OutagesAndTracksLeaveRows)
{
    FilWatchRig rig;
    ASSERT_TRUE(rig.started);
    rig.watch.network(true); // no drop on record
    rig.watch.network(false);
    rig.queue.advance(600);
    rig.watch.network(false); // the outage starts again
    rig.queue.advance(300);
    rig.watch.network(true);
    rig.queue.advance(1);
    rig.watch.track(QString(), QStringLiteral("Nobody"));
    rig.watch.track(QStringLiteral("Song"), QString());
    ASSERT_EQ(rig.kinds(), (QStringList{"network", "track"}));
    const FilRow& net = rig.store.rows()[0];
    EXPECT_EQ(net.title, "Network dropped");
    EXPECT_EQ(net.line, "down 5 min");
    EXPECT_EQ(net.symbol, "wifi.exclamationmark");
    const FilRow& track = rig.store.rows()[1];
    EXPECT_EQ(track.title, "Song");
    EXPECT_EQ(track.line, "");
    EXPECT_EQ(track.symbol, "music.note");
    EXPECT_TRUE(rig.pills.empty());
}

TEST(FilWatch, AForgedSleepChangesNothing)
{
    FilWatchRig rig;
    ASSERT_TRUE(rig.started);
    // learn logind's owner with a real cycle first
    ASSERT_TRUE(rig.sleep());
    ASSERT_TRUE(rig.wake());
    rig.queue.advance(30); // the wake's return finds nobody away

    Peer impostor(rig.daemon.address(), QStringLiteral("impostor"));
    impostor.signal(kManagerPath, kManager, QStringLiteral("PrepareForSleep"), {true});
    impostor.flush(); // routed to the watch's connection ...
    rig.own.flush();  // ... and read before this reply
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.sleeping.count(), 1);
    rig.queue.advance(1000);
    rig.watch.unlock();
    EXPECT_TRUE(rig.pills.empty());
    EXPECT_TRUE(rig.store.rows().isEmpty());
}

} // namespace
