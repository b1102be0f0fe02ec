#include "platform/kernel/TimeEvents.h"

#include "fakes/FakeStrictTimer.h"
#include "fakes/PrivateBus.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QTimeZone kZone(QByteArrayLiteral("Europe/London"));
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), kZone);
}

TEST(TimeEvents, ADayChangeAtEachLocalMidnightThenArmedForTheNext)
{
    auto owned = std::make_unique<FakeStrictTimer>();
    FakeStrictTimer* timer = owned.get();
    QDateTime clock = at(3, 28, 22);
    const std::unique_ptr<TimeEvents> events = TimeEvents::create(
        {.timer = std::move(owned), .now = [&] { return clock; }, .zone = [] { return kZone; }});
    QSignalSpy days(events.get(), &TimeEvents::dayChanged);
    QSignalSpy clocks(events.get(), &TimeEvents::clockChanged);
    ASSERT_EQ(timer->due, at(3, 29, 0));

    clock = at(3, 29, 0);
    timer->fire();
    EXPECT_EQ(days.count(), 1);
    EXPECT_EQ(timer->due, at(3, 30, 0)) << "after a day of 23 hours";

    // the clock set back within the day: a clock change, no new day
    clock = at(3, 29, 6);
    timer->setClock();
    EXPECT_EQ(clocks.count(), 1);
    EXPECT_EQ(days.count(), 1);
    EXPECT_EQ(timer->due, at(3, 30, 0));

    // set forward into the next day: that is a new day too
    clock = at(3, 30, 8);
    timer->setClock();
    EXPECT_EQ(clocks.count(), 2);
    EXPECT_EQ(days.count(), 2);
    EXPECT_EQ(timer->due, at(3, 31, 0));
}

TEST(TimeEvents, AZoneChangeCountsOnlyFromTimedate)
{
    PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.start()) << "dbus-daemon is part of the test machine";
    Peer own(daemon.address(), QStringLiteral("own"));
    Peer timedate(daemon.address(), QStringLiteral("timedate"));
    Peer impostor(daemon.address(), QStringLiteral("impostor"));
    ASSERT_TRUE(timedate.claim(kTimedate));

    auto owned = std::make_unique<FakeStrictTimer>();
    FakeStrictTimer* timer = owned.get();
    const std::unique_ptr<TimeEvents> events = TimeEvents::create(
        {.timer = std::move(owned), .system = own.connection(), .zone = [] { return kZone; }});
    QSignalSpy zones(events.get(), &TimeEvents::timeZoneChanged);
    const QVariantList change{kTimedate, QVariantMap{{"Timezone", "Europe/Paris"}}, QStringList{}};

    // the owner is learnt asynchronously: repeat until heard
    for (int i = 0; i < 50 && zones.isEmpty(); ++i) {
        timedate.signal(kPath, kProperties, QStringLiteral("PropertiesChanged"), change);
        zones.wait(100);
    }
    ASSERT_FALSE(zones.isEmpty());
    // every try sent is in by now: none counts below
    timedate.flush();
    own.flush();
    QCoreApplication::processEvents();
    timer->due.reset();
    zones.clear();

    impostor.signal(kPath, kProperties, QStringLiteral("PropertiesChanged"), change);
    impostor.flush();
    // another property from timedate1 changes nothing either
    timedate.signal(kPath, kProperties, QStringLiteral("PropertiesChanged"),
                    {kTimedate, QVariantMap{{"NTP", true}}, QStringList{}});
    // routed after both: heard only when they were
    timedate.signal(kPath, kProperties, QStringLiteral("PropertiesChanged"),
                    {kTimedate, QVariantMap{}, QStringList{"Timezone"}});
    ASSERT_TRUE(zones.wait(5000));
    EXPECT_EQ(zones.count(), 1) << "the forged change and the other property were refused";
    EXPECT_TRUE(timer->due) << "midnight is armed again in the new zone";
}

} // namespace
