#include "history/WeekLog.h"

#include "base/Defaults.h"

#include <gtest/gtest.h>

namespace {

struct WeekLogRig
{
    std::unique_ptr<Defaults> defaults = Defaults::inMemory();
    QDateTime now{QDate(2026, 10, 7), QTime(12, 0)}; // a Wednesday
    WeekLog log{defaults.get(), [this] { return now; }};
};

TEST(WeekLog, CallsOfTwentySecondsOrMoreAddTheirLength)
{
    WeekLogRig rig;
    rig.log.callChanged(true);
    rig.now = rig.now.addSecs(19);
    rig.log.callChanged(false);
    EXPECT_EQ(rig.log.stats().callSeconds, 0);

    rig.log.callChanged(true);
    rig.now = rig.now.addSecs(30);
    rig.log.callChanged(true); // the call moved to another app: its start stays
    rig.now = rig.now.addSecs(15);
    rig.log.callChanged(false);
    EXPECT_EQ(rig.log.stats().callSeconds, 45);

    rig.now = rig.now.addSecs(100);
    rig.log.callChanged(false); // no call on record
    EXPECT_EQ(rig.log.stats().callSeconds, 45);
}

TEST(WeekLog, PowerCutsCountAndAddPositiveLengths)
{
    WeekLogRig rig;
    rig.log.cut();
    rig.log.cutEnded(40.5);
    rig.log.cut();
    rig.log.cutEnded(0);
    rig.log.cutEnded(-3);
    const WeekStats s = rig.log.stats();
    EXPECT_EQ(s.powerCuts, 2);
    EXPECT_DOUBLE_EQ(s.cutSeconds, 40.5);

    // the stored summary reads back whole
    WeekLog again(rig.defaults.get(), [&rig] { return rig.now; });
    EXPECT_EQ(again.stats(), s);
}

} // namespace
