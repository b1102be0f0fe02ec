#include "notch/NotchState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(NotchState, FreshDefaults)
{
    const NotchState s;
    EXPECT_FALSE(s.expanded());
    EXPECT_FALSE(s.warm());
    EXPECT_EQ(s.tab(), NotchState::Tab::home);
    EXPECT_EQ(s.notchSize(), QSizeF(190, 32));
    EXPECT_TRUE(s.hasPhysicalNotch());
    EXPECT_FALSE(s.dropTargeted());
    EXPECT_EQ(s.activity(), NotchState::Activity::none);
    EXPECT_FALSE(s.moment());
    EXPECT_FALSE(s.shortCard());
    EXPECT_FALSE(s.quiet());
    EXPECT_TRUE(s.shelfGridAtTop);
    EXPECT_TRUE(s.shelfGridAtBottom);
    EXPECT_FALSE(s.shelfGridScrollable);
    EXPECT_FALSE(s.holdRingStart());
}

TEST(NotchState, RepeatedValuesNotifyNobody)
{
    NotchState s;
    QSignalSpy activity(&s, &NotchState::activityChanged);
    QSignalSpy size(&s, &NotchState::notchSizeChanged);
    QSignalSpy moment(&s, &NotchState::momentChanged);
    QSignalSpy hold(&s, &NotchState::holdRingStartChanged);
    QSignalSpy any(&s, &NotchState::changed);

    s.setActivity(NotchState::Activity::music);
    s.setActivity(NotchState::Activity::music);
    EXPECT_EQ(activity.count(), 1);

    s.setNotchSize({190, 32});
    EXPECT_EQ(size.count(), 0);
    s.setNotchSize({190.25, 32});
    EXPECT_EQ(size.count(), 1);

    s.setMoment(ShortMoment::call);
    s.setMoment(ShortMoment::call);
    EXPECT_EQ(moment.count(), 1);
    s.setMoment(ShortMoment::timer);
    s.setMoment(std::nullopt);
    EXPECT_EQ(moment.count(), 3);

    s.setHoldRingStart(12.5);
    s.setHoldRingStart(12.5);
    EXPECT_EQ(hold.count(), 1);
    s.setHoldRingStart(std::nullopt);
    EXPECT_EQ(hold.count(), 2);

    const int before = any.count();
    s.shelfGridAtTop = false;
    EXPECT_EQ(any.count(), before);
}

TEST(ShortMoment, RawValues)
{
    EXPECT_EQ(toRaw(ShortMoment::timer), QStringLiteral("timer"));
    EXPECT_EQ(shortMomentFromRaw(QStringLiteral("call")), ShortMoment::call);
    EXPECT_EQ(shortMomentFromRaw(QStringLiteral("timer")), ShortMoment::timer);
    EXPECT_EQ(shortMomentFromRaw(QStringLiteral("alarm")), ShortMoment::call);
}

} // namespace
